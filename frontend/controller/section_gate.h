// Re-entry guards. Every wait of the front end runs the event loop, so a menu command, a toolbar
// click or a timer can start the operation that is already waiting further up the stack. Each
// guarded operation owns a CSectionGate and takes it through a local CSection first thing; a
// second entry finds the gate taken and returns at once, and the section leaves the gate on every
// way out of the operation.
#pragma once

namespace ruvo::frontend {

class CSectionGate {
public:
    bool IsEntered() const { return entered_; }
    void Enter() { entered_ = true; }
    void Leave() { entered_ = false; }

private:
    bool entered_ = false;
};

class CSection {
public:
    CSection() = default;
    CSection(const CSection&) = delete;
    CSection& operator=(const CSection&) = delete;
    ~CSection() {
        if (gate_) gate_->Leave();
    }

    bool TryEnter(CSectionGate* gate) {
        if (!gate || gate->IsEntered()) return false;
        if (gate_) gate_->Leave();
        gate_ = gate;
        gate_->Enter();
        return true;
    }

private:
    CSectionGate* gate_ = nullptr;
};

}  // namespace ruvo::frontend
