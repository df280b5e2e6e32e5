/*
 * Turns the exception being handled into one warning line, except a thread's exit code, which
 * passes through. A bare throw raises the current exception again inside a local try block, so
 * that its type selects the handler. This needs an active catch handler: without one, a bare throw
 * terminates the process.
 */
#include "shared/SwallowedException.h"

#include "shared/StructuredException.h"

#include "platform/mfc/Exceptions.h"

#include <cxxabi.h>

#include <cstdlib>

#include <exception>
#include <new>
#include <string>
#include <typeinfo>

namespace corvane {

namespace {

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below. When it fails, the raw
    // name is used.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : type.name();
    std::free(name);
    return text;
}

// What the handler being run caught, in words; deletes a CException.
std::string DescribeCurrentException()
{
    try {
        throw;
    } catch (CException* e) {
        char message[256] = {};
        e->GetErrorMessage(message, sizeof(message));
        // typeid reads the live object, so the text is finished before Delete.
        std::string text = TypeName(typeid(*e)) + ": " + message;
        e->Delete();
        return text;
    } catch (const CStructuredException& fault) {
        return fmt::format("hardware fault 0x{:08X} at {}", fault.m_dwCode, fault.m_pAddress);
    } catch (const std::exception& failure) {
        return TypeName(typeid(failure)) + ": " + failure.what();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? TypeName(*type) : std::string("unknown exception");
    }
}

}  // namespace

void SwallowCurrentException(LogCategory category, const char* where)
{
    try {
        throw;
    } catch (const CThreadExitCode&) {
        throw;
    } catch (...) {
        Log(category, LogLevel::Warning, "{}: exception swallowed: {}", where, DescribeCurrentException());
    }
}

}  // namespace corvane
