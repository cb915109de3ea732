#include "forms/Cp932Edit.h"

#include "core/text/Cp932Codec.h"

#include <QValidator>

#include <algorithm>
#include <climits>

namespace quorix {

int Cp932Length(const QString& text) {
    return static_cast<int>(EncodeCp932(text.toStdString()).size());
}

namespace {

// One character (a surrogate pair counts as one) starting at i.
int CharLength(const QString& s, int i) {
    return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

} // namespace

class Cp932LimitValidator : public QValidator {
public:
    explicit Cp932LimitValidator(TCp932Edit& edit) : QValidator(&edit), FEdit(edit) {}
    State validate(QString& input, int& pos) const override {
        if (FEdit.FProgramText)
            return Acceptable;
        bool refused = false;
        const QString filtered = FEdit.Filter(FEdit.FAccepted, input, pos, refused);
        if (refused && FEdit.FOnRefused)
            FEdit.FOnRefused();
        if (refused && filtered == FEdit.FAccepted)
            return Invalid;
        input = filtered;
        return Acceptable;
    }

private:
    TCp932Edit& FEdit;
};

TCp932Edit::TCp932Edit(int byteLimit, QWidget* parent) : QLineEdit(parent), FByteLimit(byteLimit) {
    setValidator(new Cp932LimitValidator(*this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { FAccepted = t; });
}

QString TCp932Edit::Filter(const QString& before, const QString& after, int& cursor,
                           bool& refused) const {
    // The edit replaced before[p, before.size() - s) by after[p, after.size() - s).
    int p = 0;
    const int common = static_cast<int>(std::min(before.size(), after.size()));
    while (p < common && before[p] == after[p])
        ++p;
    if (p > 0 && p < after.size() && after[p].isLowSurrogate())
        --p;
    int s = 0;
    while (s < common - p && before[before.size() - 1 - s] == after[after.size() - 1 - s])
        ++s;
    if (s > 0 && after[after.size() - s].isLowSurrogate())
        --s;
    const QString head = after.left(p);
    const QString tail = after.right(s);
    const QString inserted = after.mid(p, after.size() - p - s);
    if (inserted.isEmpty())
        return after;

    int room = FByteLimit > 0 ? FByteLimit - Cp932Length(head + tail) : INT_MAX;
    QString kept;
    for (int i = 0; i < inserted.size();) {
        const int n = CharLength(inserted, i);
        const QString ch = inserted.mid(i, n);
        i += n;
        const std::string utf8 = ch.toStdString();
        if (!Cp932CanHold(utf8)) {
            refused = true;
            continue;
        }
        const int bytes = static_cast<int>(EncodeCp932(utf8).size());
        if (bytes > room) {
            refused = true;
            break;
        }
        room -= bytes;
        kept += ch;
    }
    if (!refused)
        return after;
    cursor = static_cast<int>(head.size() + kept.size());
    return head + kept + tail;
}

void TCp932Edit::setText(const QString& text) {
    FProgramText = true;
    QLineEdit::setText(text);
    FProgramText = false;
    FAccepted = QLineEdit::text();
    FHasStored = false;
}

void TCp932Edit::SetBytes(BytesView bytes) {
    setText(QString::fromUtf8(DecodeCp932(bytes)));
    FHasStored = true;
    FStored = Bytes(bytes);
    FStoredText = text();
}

Bytes TCp932Edit::Value() const {
    if (FHasStored && text() == FStoredText)
        return FStored;
    return EncodeCp932(text().toStdString());
}

} // namespace quorix
