#include "flow/tutorial/TutorialStep.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "flow/tutorial/TutorialSystem.h"

namespace drill {

void TutorialStep::Begin(TutorialSystem& tutorial) {
    system = &tutorial;
    Log(true);
    OnBegin();
}

void TutorialStep::Complete() {
    Log(false);
    OnComplete();
    if (CompleteEvent.hasListeners()) CompleteEvent.raise();
}

std::string TutorialStep::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

void TutorialStep::Log(bool begins) const {
    if (!system) return;
    system->engine().log().info("Tutorial step " + ClassName() + " " +
                                (begins ? "begins" : "completed"));
}

}  // namespace drill
