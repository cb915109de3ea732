#pragma once
// The application object: an error that no handler caught (the components' errors carry a
// Japanese text) is shown in the error box, and the program goes on with the next event.
#include <QApplication>

namespace quorix {

class UserPrompt;

class TQuorixApplication : public QApplication {
public:
    TQuorixApplication(int& argc, char** argv);
    // Where the error box is shown; without one, the box is a plain QMessageBox.
    void SetPrompt(UserPrompt* prompt) { FPrompt = prompt; }
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows one uncaught error.
    void HandleException(const char* what);

private:
    UserPrompt* FPrompt = nullptr;
};

} // namespace quorix
