#pragma once
// A single-instance component that survives scene loads. The earliest instance wins: a later one
// destroys its own object as soon as it wakes, silently.

#include "framework/Singleton.h"

namespace drill {

template <class T>
class DontDestroySingleton : public Singleton<T> {
public:
    void awake() override {
        T* current = Singleton<T>::Instance();
        if (current && current != this && current->alive()) {
            this->scene().destroyImmediate(this->gameObject());
            return;
        }
        Singleton<T>::SetInstance(static_cast<T*>(this));
        this->gameObject().setParent(nullptr);
        this->gameObject().setPersistent(true);
    }
};

}  // namespace drill
