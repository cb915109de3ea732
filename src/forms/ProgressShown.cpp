#include "forms/ProgressShown.h"

#include "forms/ProBar.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <algorithm>

namespace quorix {
namespace {
constexpr std::int64_t kBarLimit = 65535;
constexpr int kPaintEveryMs = 50;
} // namespace

ProgressShown::ProgressShown(TProcessBarForm& form) : FForm(form) {
    FForm.ProcessBar->setRange(0, 100);
    FForm.ProcessBar->setValue(0);
    FForm.show();
    FForm.raise();
    FShown = true;
    KeepPainting(true);
}

ProgressShown::~ProgressShown() {
    Hide();
}

void ProgressShown::Hide() {
    if (!FShown)
        return;
    FShown = false;
    FForm.hide();
}

void ProgressShown::SetMax(std::int64_t max) {
    if (max < 0)
        max = 0;
    if (max == FMax)
        return;
    FMax = max;
    FDivisor = max / (kBarLimit + 1) + 1;
    FForm.ProcessBar->setRange(0, static_cast<int>(max / FDivisor));
    KeepPainting(false);
}

void ProgressShown::SetPos(std::int64_t pos) {
    if (pos < 0)
        pos = 0;
    const int v = static_cast<int>(std::min<std::int64_t>(pos / FDivisor, kBarLimit));
    if (v != FForm.ProcessBar->value())
        FForm.ProcessBar->setValue(v);
    KeepPainting(false);
}

void ProgressShown::KeepPainting(bool now) {
    if (!now && FSincePaint.isValid() && FSincePaint.elapsed() < kPaintEveryMs)
        return;
    if (now)
        FForm.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FSincePaint.start();
}

} // namespace quorix
