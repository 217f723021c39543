#pragma once
// The guard of every public entry point of the engine and the Conversion API: each
// one's body is a function-try-block whose handler calls its layer's thrown-failure
// helper (PdfThrown, ConvThrown), so nothing thrown inside, memory running out
// included, crosses the procedural interface. The entry point answers with its
// failure result, and the reason is kept where its layer keeps failure reasons.
#include <exception>
#include <new>

namespace tess::platform {

// What was thrown, for the exception being handled: call only inside a handler. The
// text lives as long as the exception does.
inline const char* ThrownReason() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

// Whether the exception being handled is memory running out.
inline bool ThrownOutOfMemory() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tess::platform
