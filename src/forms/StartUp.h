#pragma once
// The program's entry after the splash: the command-line check and the creation of the
// forms in their order. Used by main() and by the tests.
#include "forms/Quorix.h"

#include <memory>

namespace quorix {

class TOptionForm;
class TProcessBarForm;

struct TQuorixForms {
    std::unique_ptr<TQuorixForm> QuorixForm;
    std::unique_ptr<TOptionForm> OptionForm;
    std::unique_ptr<TProcessBarForm> ProcessBarForm;
    ~TQuorixForms();
};

// Checks the first command-line parameter and creates the forms (the main form runs its
// FormCreate). Returns no forms when the named file does not exist: the error box has been
// shown and nothing was loaded or written.
std::unique_ptr<TQuorixForms> StartQuorix(const FormEnv& env);

// The end of start-up: shows the main window as start-up leaves it (normal, maximised or
// minimised) and releases the splash.
void FinishStartUp(TQuorixForms& forms);

// "指定された読込ﾌｧｲﾙ[" + parameter + "]が存在しません！"
QString MissingParamText(const std::string& param);

} // namespace quorix
