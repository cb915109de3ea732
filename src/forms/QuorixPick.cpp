// The main window's picking: the clipboard pass on every tick of PickTimer, the bulk
// registration of marked result lines and the pick from a log file.
#include "core/pick/Checking.h"
#include "core/pick/LogPick.h"
#include "core/pick/PickPass.h"
#include "core/store/FileNameCase.h"
#include "core/text/Cp932Codec.h"
#include "core/text/LineBreaks.h"
#include "forms/AccessibleNames.h"
#include "forms/Cp932Edit.h"
#include "forms/EditIn.h"
#include "forms/PickPause.h"
#include "forms/ProgressShown.h"
#include "forms/Quorix.h"
#include "forms/SearchPanel.h"
#include "platform/Clipboard.h"
#include "platform/PickNotice.h"
#include "platform/WindowActivation.h"
#include "platform/WindowState.h"

#include "components/Exlabl3D.h"
#include "components/PnlBtn.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

namespace quorix {
namespace {

const char* KindName(PickKind kind) {
    switch (kind) {
    case PickKind::Unchanged:
        return "unchanged";
    case PickKind::Nothing:
        return "nothing";
    case PickKind::OneKnown:
        return "known";
    case PickKind::OneNew:
        return "new";
    case PickKind::Several:
        return "several";
    }
    return "?";
}

// With QUORIX_TRACE_PICK set, every pass that read a new text is reported on stderr with its
// outcome and the IDs it found (never the copied text itself), for soak runs.
void TracePass(const PickOutcome& outcome, const ResultList& results) {
    static const bool trace = qEnvironmentVariableIsSet("QUORIX_TRACE_PICK");
    if (!trace || outcome.Kind == PickKind::Unchanged)
        return;
    std::string ids;
    for (int i = 0; i < results.Count(); ++i)
        ids += ' ' + std::string(results.IdAt(i));
    std::fprintf(stderr, "QuorixW pass %s %d%s\n", KindName(outcome.Kind), outcome.Lines,
                 ids.c_str());
    std::fflush(stderr);
}

// With QUORIX_TRACE_PICK set, a reading whose owner did not answer is reported too: it is
// the one wait a dead owner costs, and must not come again before the next copy.
void TraceNoAnswer() {
    static const bool trace = qEnvironmentVariableIsSet("QUORIX_TRACE_PICK");
    if (!trace)
        return;
    std::fprintf(stderr, "QuorixW clipboard no answer\n");
    std::fflush(stderr);
}

// The question of a copied text with one new ID.
QString NewIdQuestion() {
    return QStringLiteral("新規IDです。登録しますか？");
}

// Runs `then` once the window has painted for the first time and the event loop has nothing
// else pending; at once (as the loop falls idle) when the window starts out of sight.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> then)
        : QObject(&window), FWindow(window), FThen(std::move(then)) {
        if (window.isVisible() && !window.isMinimized())
            window.installEventFilter(this);
        else
            Run();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FWindow && event->type() == QEvent::Paint) {
            FWindow.removeEventFilter(this);
            Run();
        }
        return false;
    }

private:
    void Run() {
        QTimer::singleShot(0, this, [this] {
            FThen();
            deleteLater();
        });
    }
    QWidget& FWindow;
    std::function<void()> FThen;
};

// How long after the request to come forward the window is looked at.
constexpr int kFrontCheckMs = 300;

QString Shown(BytesView bytes) {
    return QString::fromStdString(DecodeCp932(bytes));
}

// With QUORIX_TRACE_PICK set, the moment (ms since the epoch) a picked known record is on
// display, for measuring copy -> record shown from outside.
void TraceShown(const Bytes& id) {
    static const bool trace = qEnvironmentVariableIsSet("QUORIX_TRACE_PICK");
    if (!trace)
        return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "QuorixW record shown %lld %s\n", static_cast<long long>(ms), id.c_str());
    std::fflush(stderr);
}

} // namespace

void TQuorixForm::NoticeIfHidden(const QString& summary, const QString& body) {
    if (!FNotice)
        return;
    QTimer::singleShot(kFrontCheckMs, this, [this, summary, body] {
        if (!FWindowState->InFront())
            FNotice->Show(summary, body);
    });
}

void TQuorixForm::PickNoticeActivated(const QString& activationToken) {
    // The question of a new ID, when one is open, is what the user came for.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !Minimised()) {
        SetPendingActivationToken(activationToken);
        FWindowState->BringToFront(*modal);
        return;
    }
    BringForward(activationToken);
}

void TQuorixForm::PrepareNewIdQuestion() {
    new AfterFirstPaint(*this, [this] {
        FPrompt.PrepareMessageBox(BoxKind::Confirmation, NewIdQuestion(), BoxButtons::OkCancel);
    });
}

void TQuorixForm::PickTimerTimer() {
    if (WatchPause->isChecked() || PickPaused() || !FClipboard.ChangedSinceRead())
        return;
    PickPause pause(*this);
    const ClipReading reading = FClipboard.ReadText(kPickTextLimit);
    if (reading.What == ClipReading::Result::NoText) {
        // Something else was copied (an image, say): the text copied before it, copied
        // again, is a new copy.
        LastClipText.clear();
        return;
    }
    if (reading.What == ClipReading::Result::NoAnswer)
        TraceNoAnswer();
    if (reading.What != ClipReading::Result::Text)
        return; // a secret, or an owner that did not answer: nothing is remembered
    // Bare LF line breaks (the custom here) are taken as CR LF; the limit counts the result.
    const Bytes read = CrLfLineBreaks(reading.Text, kPickTextLimit);
    const BytesView text = PickText(read);

    PickOutcome outcome;
    {
        std::optional<ProgressShown> progress;
        if (text != BytesView(LastClipText) && CheckingShowsProgress(text.size())) {
            progress.emplace(ProgressForm());
            progress->SetMax(static_cast<std::int64_t>(text.size()));
        }
        outcome =
            PickPass(text, LastClipText, Store, Results, [&](std::size_t consumed, std::size_t) {
                if (progress)
                    progress->SetPos(static_cast<std::int64_t>(consumed));
            });
    }
    TracePass(outcome, Results);
    if (outcome.Kind == PickKind::Unchanged || outcome.Kind == PickKind::Nothing)
        return;

    // Restored from the task bar or the tray, then brought to the front.
    ApplicationRestore();
    FWindowState->BringToFront(*this);
    SearchListTitle->SetCaption(QStringLiteral("取込結果"));
    NameResultList(*this);
    SearchListTitle->resize(94, 25);

    // Told now, while the list holds what this pass found.
    if (outcome.Kind == PickKind::Several) {
        NoticeIfHidden(QStringLiteral("取込結果"), QString::number(outcome.Lines));
    } else if (outcome.Kind == PickKind::OneKnown) {
        const TStoredRecord& rec = Store.IdAt(outcome.Row)->Rec;
        NoticeIfHidden(Shown(rec.ID()), Shown(rec.Handle()));
    } else {
        NoticeIfHidden(QStringLiteral("新規IDです。"),
                       Shown(ResultList::LineId(Results.At(0).Text)));
    }

    if (outcome.Kind == PickKind::Several) {
        SearchButton->SetTag(0);
        PickNo->setText(QString::number(outcome.Lines));
        AllSearchClick();
        AllRegist->show();
        SearchPanel->SetMultiSelect(true);
        return;
    }

    AllRegist->hide();
    SearchPanel->SetMultiSelect(false);
    SetIDlistIndex(outcome.Row);
    if (outcome.Kind == PickKind::OneKnown) {
        const Bytes line(Results.At(0).Text);
        Results.Clear();
        PickNo->setText(QStringLiteral("0"));
        PickStampPending = true;
        IDlistClick();
        TraceShown(Bytes(ResultList::LineId(line)));
        return;
    }

    // One new ID: offered for registration with the handle proposed from the text.
    const Bytes line(Results.At(0).Text);
    FPrompt.Beep();
    SearchButton->SetTag(0);
    PickNo->setText(QStringLiteral("1"));
    AllSearchClick();
    if (FPrompt.MessageBox(BoxKind::Confirmation, NewIdQuestion(), BoxButtons::OkCancel) !=
        BoxAnswer::Ok)
        return;
    InputFormDataClear();
    InputForm->HandlePanel->SetBytes(ResultList::LineHandle(line));
    if (!RegisterID(Bytes(ResultList::LineId(line))))
        return;
    const int row = Results.Find(line);
    if (row >= 0)
        Results.ClearMark(row);
    SearchGetList->viewport()->update();
}

void TQuorixForm::AllRegistClick() {
    // The list must stay as the user selected it while the question is open.
    PickPause pause(*this);
    FPrompt.Beep();
    if (Results.Empty()) {
        FPrompt.MessageBox(BoxKind::Plain, QStringLiteral("登録するIDがありません"),
                           BoxButtons::Ok);
        return;
    }
    const std::vector<int> selected = SearchPanel->SelectedRows();
    if (selected.empty()) {
        FPrompt.MessageBox(BoxKind::Plain,
                           QStringLiteral("まず登録したいID（複数）を選択してください"),
                           BoxButtons::Ok);
        return;
    }
    if (FPrompt.MessageBox(BoxKind::Confirmation,
                           QStringLiteral("選択されている新IDのみを一括登録します。登録しますか？"),
                           BoxButtons::OkCancel) != BoxAnswer::Ok)
        return;
    // One record per ID: a second selected line of an ID registered here is passed over
    // (its mark goes, since its ID is registered now).
    std::set<Bytes> done;
    for (const int row : selected) {
        if (row < 0 || row >= Results.Count() || !Results.At(row).NewMark)
            continue;
        const Bytes line(Results.At(row).Text);
        const Bytes id(ResultList::LineId(line));
        Bytes key = id;
        for (char& c : key)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        if (done.insert(key).second) {
            InputFormDataClear();
            InputForm->HandlePanel->SetBytes(ResultList::LineHandle(line));
            StoreRegistData(id);
        }
        Results.ClearMark(row);
    }
    SearchGetList->viewport()->update();
}

bool TQuorixForm::LogPickAsTextAsked() {
    // "いいえ", the default, keeps the empty list.
    FPrompt.Beep();
    return FPrompt.MessageBox(BoxKind::Confirmation,
                              QString::fromUtf8(kLogNoLayoutLine) + QStringLiteral("　") +
                                  QString::fromUtf8(kLogPickAsTextQuestion),
                              BoxButtons::YesNoDefaultNo) == BoxAnswer::Yes;
}

void TQuorixForm::FromLogClick() {
    // Paused for the whole command, so that no pass replaces the list it is making; a text
    // copied meanwhile is picked afterwards.
    PickPause pause(*this);
    DataFileSelect.Filter = QStringLiteral("全てのﾃﾞｰﾀ|*.*");
    DataFileSelect.FileName.clear();
    DataFileSelect.Title = QStringLiteral("LOGﾌｧｲﾙの選択");
    const std::optional<QString> chosen = FPrompt.OpenFileName(DataFileSelect);
    if (!chosen)
        return;
    ProgressShown progress(ProgressForm());
    LogText text;
    const LogReadResult read = ReadLogFile(MeantFileName(PathBytes(*chosen)), text);
    if (!read.Ok()) {
        // The lines read before the failure are still used.
        FPrompt.Beep();
        FPrompt.MessageBox(BoxKind::Warning, QString::fromUtf8(read.Message), BoxButtons::Ok);
    }
    SearchButton->SetTag(0);
    const auto moved = [&](std::size_t done, std::size_t all) {
        progress.SetMax(static_cast<std::int64_t>(all));
        progress.SetPos(static_cast<std::int64_t>(done));
    };
    int count = PickFromLog(text, Store, Results, moved);
    if (count == 0 && text.ByteCount() > 0) {
        progress.Hide();
        if (LogPickAsTextAsked()) {
            ProgressShown again(ProgressForm());
            count = PickLogAsText(text, Store, Results, [&](std::size_t done, std::size_t all) {
                again.SetMax(static_cast<std::int64_t>(all));
                again.SetPos(static_cast<std::int64_t>(done));
            });
        }
    }
    SearchButton->SetTag(0);
    AllRegist->show();
    SearchPanel->SetMultiSelect(true);
    PickNo->setText(QString::number(count));
    AllSearchClick();
    progress.Hide();
}

} // namespace quorix
