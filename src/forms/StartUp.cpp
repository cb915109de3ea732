#include "forms/StartUp.h"
#include "core/store/FileNameCase.h"

#include "forms/Option.h"
#include "forms/ProBar.h"
#include "forms/QuorixSplash.h"

#include <QEvent>
#include <QTimer>

namespace quorix {

TQuorixForms::~TQuorixForms() = default;

namespace {

// Builds the store's handle order after the form's first paint, then goes.
class HandleOrderAfterPaint : public QObject {
public:
    explicit HandleOrderAfterPaint(TQuorixForm& form) : QObject(&form), FForm(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FForm && event->type() == QEvent::Paint) {
            FForm.removeEventFilter(this);
            QTimer::singleShot(0, &FForm, [form = &FForm] { form->Store.BuildHandleOrder(); });
            deleteLater();
        }
        return false;
    }

private:
    TQuorixForm& FForm;
};

} // namespace

void FinishStartUp(TQuorixForms& forms) {
    forms.QuorixForm->ShowAtStart();
    // The handle order of the data file loaded at start-up is built once the window has
    // painted, rather than before (a use of it meanwhile builds it at once).
    forms.QuorixForm->installEventFilter(new HandleOrderAfterPaint(*forms.QuorixForm));
    forms.QuorixForm->PrepareNewIdQuestion();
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
