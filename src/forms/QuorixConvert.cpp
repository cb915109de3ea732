// The main window's conversion of a DOS list file into a data file of its own, which then
// becomes the data in use.
#include "core/convert/DosConvert.h"
#include "core/store/FileNameCase.h"
#include "forms/LongWork.h"
#include "forms/ProgressShown.h"
#include "forms/Quorix.h"

#include <QTimer>

namespace quorix {

void TQuorixForm::ConverterClick() {
    // Nothing closes, switches or clears the data while this runs.
    LongWork work;
    PickTimer->stop();
    struct Resume {
        PickWatch* Timer;
        bool Armed = true;
        ~Resume() {
            if (Armed)
                Timer->start();
        }
    } resume{PickTimer};

    PickDataOpen.Title = QStringLiteral("Quorix dataの指定");
    PickDataOpen.Filter = QStringLiteral("Quorix Data|*.lst|すべてのﾃﾞｰﾀ|*.*");
    PickDataOpen.DefaultExt = QStringLiteral(".lst");
    if (PickDataOpen.FileName.isEmpty())
        PickDataOpen.FileName = QStringLiteral("ID.LST");
    const std::optional<QString> input = FPrompt.OpenFileName(PickDataOpen);
    if (!input)
        return;
    PickDataOpen.FileName = *input;
    const std::optional<QString> output = FPrompt.SaveFileName(NewFileSave);
    if (!output)
        return;
    NewFileSave.FileName = *output;
    const std::string outName = MeantFileName(PathBytes(*output));
    if (FileExists(outName)) {
        FPrompt.Beep();
        if (FPrompt.MessageBox(BoxKind::Warning,
                               QStringLiteral("既に[") + ChosenText(*output, outName) +
                                   QStringLiteral("]が存在します。　上書きしますか？"),
                               BoxButtons::OkCancel) != BoxAnswer::Ok)
            return;
    }

    // The data in use is saved first, as on any switch of data file, so that no edit or pick
    // stamp is lost with it (and a save can never overwrite the converted file). When it
    // cannot be saved, nothing is converted. Data without a name is offered save-as under
    // its own name (none), never the conversion's, and the output cannot be chosen there.
    NewFileSave.FileName = DataFileName.empty() ? QString() : FileNamePart(DataFileName);
    FSaveRefusedTarget = outName;
    const SaveOutcome saved = SaveFile();
    FSaveRefusedTarget.clear();
    NewFileSave.FileName = *output;
    if (saved == SaveOutcome::Failed || saved == SaveOutcome::Cancelled)
        return;

    ConvertResult result;
    {
        ProgressShown progress(ProgressForm());
        result = ConvertDosList(MeantFileName(PathBytes(*input)), outName,
                                [&](std::int64_t done, std::int64_t max) {
                                    progress.SetMax(max);
                                    progress.SetPos(done);
                                });
    }
    if (!result.Ok())
        FPrompt.MessageBox(BoxKind::Error, QString::fromUtf8(result.Message), BoxButtons::Ok);
    // Nothing was written (the input could not be read, or the output could not be made):
    // the data in use stays, and an older file of the output's name is not loaded for it.
    if (!result.OutputWritten)
        return;
    FPrompt.MessageBox(BoxKind::Plain,
                       QStringLiteral("変換が終了しました。　新しいﾃﾞｰﾀを読み直します。"),
                       BoxButtons::Ok);
    resume.Armed = false; // the reload starts the watch
    DataReload(outName);
}

} // namespace quorix
