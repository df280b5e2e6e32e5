/*
 * Turns a document's state into what the frame shows and allows: the model pane's text and ground,
 * the pictures with their tips, and whether transfers and going on line are enabled. Each function
 * works from its arguments and constants alone, so calls may come in any order.
 */
#include "corv/core/MainFrameState.h"

#include <span>

namespace corvane::corv {

namespace {

struct ModelName {
    int model;
    const char* name;
};

// Each name ends in a space because the state is appended straight to it: model 5 on line gives
// "ZVT 6900 On-Line".
constexpr ModelName kModelNames[] = {
    {1, "ZVT 6500 "}, {2, "ZVT 6600 "}, {3, "ZV6700 "},   {4, "ZVT 6800 "},
    {5, "ZVT 6900 "}, {6, "ZVT 6300 "}, {7, "ZVT 6100 "}, {8, "ZVT 6200 "},
};
constexpr char kUnknownModelName[] = "Corvane ";
constexpr char kOnLine[] = "On-Line";
constexpr char kOffLine[] = "Off-Line";
constexpr COLORREF kOnLineGround = RGB(0, 255, 0);
constexpr COLORREF kOffLineGround = RGB(255, 0, 0);
// Only this model works with a supervisor.
constexpr int kSupervisedModel = 5;

const char* ModelNameOf(int model)
{
    for (const ModelName& entry : std::span(kModelNames)) {
        if (entry.model == model)
            return entry.name;
    }
    // A model outside 1 to 8 still gets a text, so 0 off line shows "Corvane Off-Line".
    return kUnknownModelName;
}

}  // namespace

ModelStatePane ModelStatePaneOf(int model, bool onLine)
{
    return {CString(ModelNameOf(model)) + (onLine ? kOnLine : kOffLine), onLine ? kOnLineGround : kOffLineGround};
}

StatusPicture SupervisorPictureOf(int model, bool associated)
{
    // The association counts for nothing on another model: model 4 with associated true still gets
    // the "off" picture and no tip.
    if (model == kSupervisedModel && associated)
        return {true, "The System Supervisor is Associated with the Current Document."};
    return {false, ""};
}

StatusPicture SystemStatusPictureOf(bool displayShown)
{
    return {displayShown, displayShown ? "System Status: Enabled" : "System Status: Disabled"};
}

StatusPicture EventLoggingPictureOf(bool loggingToFile)
{
    return {loggingToFile, loggingToFile ? "Event Logging: Enabled" : "Event Logging: Disabled"};
}

bool CanTransfer(const FrameDocumentState& state)
{
    return state.hasDocument && state.onLine && !state.busy;
}

bool CanGoOnLine(const FrameDocumentState& state)
{
    return state.hasDocument && !state.onLine && !state.goingOnLine && state.hasComPort;
}

}  // namespace corvane::corv
