// What the window tests of the configuration server share: offscreen windows, a way to act
// inside a modal dialog, and the folder that keeps pictures for a person to look at.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace corvane::corv {

namespace corv_test {

// What a modal dialog answers when a test's action failed to end it.
inline constexpr INT_PTR kNotEnded = -99;

inline void StartUi()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureUiApplication();
}

// Runs dialog modally with action run inside its loop; a dialog the action does not end is
// ended after a minute with kNotEnded, so that a fault fails instead of hanging.
inline INT_PTR RunModal(CDialog& dialog, std::function<void()> action)
{
    QTimer::singleShot(0, qApp, action);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog.EndDialog(int(kNotEnded)); });
    watchdog.start(60000);
    return dialog.DoModal();
}

// Runs the UI loop until done() holds or patience passed; whether it holds.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds patience = std::chrono::milliseconds(10000))
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(patience, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return done();
}

// Clicks the button with the control id, as the operator would.
inline void Click(CWnd& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    auto* button = qobject_cast<QAbstractButton*>(control->GetWidget());
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Keeps a picture of window as the PNG file name in the build's artefacts folder, for a
// person to look at after the run; answers the file's path, empty when it could not be saved.
// The picture is written aside and then moved in, so that a reader never sees half a file.
inline std::string KeepPicture(CWnd& window, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(CORVANE_BINARY_DIR) / "artefacts";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    const std::filesystem::path aside = folder / (name + "." + std::to_string(getpid()) + ".png");
    if (!SaveWindowPicture(window, aside.c_str()))
        return {};
    std::filesystem::rename(aside, path);
    return path.string();
}

}  // namespace corv_test

}  // namespace corvane::corv
