#pragma once
// A start-up step run by Bootstrap, in ascending Order.

#include "engine/core/Component.h"

namespace drill {

class IInstaller {
public:
    virtual ~IInstaller() = default;
    virtual int Order() const = 0;
    virtual void Process() = 0;
};

class Installer : public engine::Component, public IInstaller {
public:
    int Order() const override = 0;
    void Process() override = 0;
};

}  // namespace drill
