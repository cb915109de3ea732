#include "forms/StartUp.h"
#include "core/store/FileNameCase.h"

#include "forms/Option.h"
#include "forms/ProBar.h"
#include "forms/QuorixSplash.h"

namespace quorix {

TQuorixForms::~TQuorixForms() = default;

void FinishStartUp(TQuorixForms& forms) {
    forms.QuorixForm->ShowAtStart();
    // Start-up is over: the splash goes now, also when the main window took no activation
    // (started minimised, or a window manager that withholds the focus), as it would
    // otherwise stay on top.
    if (QuorixWinSplash)
        QuorixWinSplash->Release();
}

QString MissingParamText(const std::string& param) {
    return QStringLiteral("指定された読込ﾌｧｲﾙ[") + PathText(param) +
           QStringLiteral("]が存在しません！");
}

std::unique_ptr<TQuorixForms> StartQuorix(const FormEnv& env) {
    if (env.ParamFile && !FileExists(MeantFileName(*env.ParamFile))) {
        env.Prompt->Beep();
        env.Prompt->MessageBox(BoxKind::Error, MissingParamText(*env.ParamFile), BoxButtons::Ok);
        return nullptr;
    }
    auto forms = std::make_unique<TQuorixForms>();
    forms->QuorixForm = std::make_unique<TQuorixForm>(env);
    forms->QuorixForm->FormCreate();
    forms->OptionForm = std::make_unique<TOptionForm>(forms->QuorixForm.get());
    forms->OptionForm->FormCreate(*forms->QuorixForm);
    forms->QuorixForm->OptionForm = forms->OptionForm.get();
    forms->ProcessBarForm = std::make_unique<TProcessBarForm>();
    forms->QuorixForm->ProcessBarForm = forms->ProcessBarForm.get();
    return forms;
}

} // namespace quorix
