#pragma once
// Test forms of the hot key, the window state and the pick notice: they keep what the program asked
// for, and a test presses the hot key or makes a registration fail.
#include "platform/HotKey.h"
#include "platform/PickNotice.h"
#include "platform/WindowState.h"

#include <QWidget>

#include <map>
#include <utility>
#include <vector>

namespace quorix {

class RecordingHotKey : public HotKeyPort {
public:
    // Registered keys by identifier: (modifiers, virtual key).
    std::map<int, std::pair<unsigned, unsigned>> Keys;
    int Registrations = 0;
    int Unregistrations = 0;
    bool Refuse = false;
    // A desktop without global keys for the program (Wayland without the portal's shortcuts).
    bool NoGlobal = false;
    bool NoGlobalKeys() const override { return NoGlobal; }

    bool Register(int id, unsigned modifiers, unsigned virtualKey) override {
        ++Registrations;
        Keys.erase(id);
        if (Refuse)
            return false;
        Keys[id] = {modifiers, virtualKey};
        return true;
    }
    void Unregister(int id) override {
        ++Unregistrations;
        Keys.erase(id);
    }
    void Press(int id) {
        if (Keys.count(id) && OnPressed)
            OnPressed(id);
    }
};

class RecordingWindowState : public WindowStatePort {
public:
    bool Skip = false;
    int FrontRequests = 0;
    void SetSkipTaskbar(QWidget&, bool skip) override { Skip = skip; }
    bool SkipTaskbar() const override { return Skip; }
    // Whether a request brought the window forward, as the desktop decides.
    bool Front = true;
    // The activation token of a request stays pending, for the test to take.
    void BringToFront(QWidget&) override { ++FrontRequests; }
    bool InFront() const override { return Front; }
};

// Keeps the notices shown; a test activates the last one with a token.
class RecordingNotice : public PickNoticePort {
public:
    struct Notice {
        QString Summary, Body;
    };
    std::vector<Notice> Shown;
    void Show(const QString& summary, const QString& body) override {
        Shown.push_back({summary, body});
    }
    void Activate(const QString& token) {
        if (OnActivated)
            OnActivated(token);
    }
};

} // namespace quorix
