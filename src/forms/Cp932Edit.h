#pragma once
// A one-line edit over CP932 text. Typing and pasting take only characters that CP932 can
// hold (others are dropped with the warning beep) and stop at a limit counted in CP932 bytes;
// text the program puts in is taken whole. A value set from stored bytes comes back as those
// very bytes while the text shown is unchanged, so a field the user did not edit keeps its
// bytes even where decoding and encoding are not inverse.
#include "core/text/Bytes.h"

#include <QLineEdit>

#include <functional>

namespace quorix {

class TCp932Edit : public QLineEdit {
    Q_OBJECT
public:
    // byteLimit 0: no typing limit.
    explicit TCp932Edit(int byteLimit, QWidget* parent = nullptr);

    int ByteLimit() const { return FByteLimit; }
    void SetByteLimit(int limit) { FByteLimit = limit; }
    // Runs when typed or pasted text was refused in whole or in part (the warning beep).
    void SetOnRefused(std::function<void()> f) { FOnRefused = std::move(f); }

    // Text put in by the program: taken whole, whatever the limit.
    void setText(const QString& text);
    // Stored bytes put in by the program; Value() gives them back until the text changes.
    void SetBytes(BytesView bytes);
    // The field's CP932 bytes: the stored bytes while the text is the one they showed,
    // otherwise the text encoded.
    Bytes Value() const;

private:
    friend class Cp932LimitValidator;
    // Filters an edit from `before` to `after`: the inserted characters CP932 cannot hold are
    // dropped, and the insertion is cut where the text would pass the limit. Sets `refused`
    // when anything was dropped or cut.
    QString Filter(const QString& before, const QString& after, int& cursor, bool& refused) const;

    int FByteLimit;
    std::function<void()> FOnRefused;
    QString FAccepted; // the text before the edit being validated
    bool FProgramText = false;
    bool FHasStored = false;
    Bytes FStored;
    QString FStoredText;
};

// The number of CP932 bytes of `text` (a character CP932 cannot hold counts one, as its "?").
int Cp932Length(const QString& text);

} // namespace quorix
