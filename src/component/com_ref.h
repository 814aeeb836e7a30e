#pragma once
// A counted reference to a COM interface: released when it goes.

#include <unknwn.h>

#include <utility>

namespace paperlet::component {

template <typename T>
class Ref {
public:
    Ref() = default;
    // Takes a reference of its own.
    explicit Ref(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    Ref(const Ref& other) : Ref(other.p_) {}
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Ref() { reset(); }

    // A pointer whose reference is handed over (an out parameter's).
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // For an out parameter: empties this first.
    T** put() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    // Gives the reference to the caller (an out parameter).
    T* detach() { return std::exchange(p_, nullptr); }

    // Another interface of the same object, or an empty reference.
    template <typename U>
    Ref<U> query(REFIID iid) const {
        Ref<U> r;
        if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(r.put()));
        return r;
    }

private:
    T* p_ = nullptr;
};

}  // namespace paperlet::component
