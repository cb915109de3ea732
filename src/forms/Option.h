#pragma once
// The options dialog: how the program starts (normal, minimised, resident in the tray), the
// global hot key's modifiers and key, and whether the program starts at login. It is made
// once at start-up, loaded then from the main form, and shows what was last left in it at
// every later opening (the start at login excepted, which is read again each time).
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorix {

class TQuorixForm;

class TOptionForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionForm(QWidget* parent = nullptr);

    // Loads the controls from the main form's options and hot key.
    void FormCreate(const TQuorixForm& main);

    // The radio group's item: 0 normal start, 1 start minimised, 2 resident mode; -1 none.
    int GroupIndex() const;
    void SetGroupIndex(int index);

    // Ticks the start-at-login box as the program starts at login now (the main form's
    // LoginStartOn).
    void LoadLoginStart(bool on);

    QGroupBox* OptionGroupe = nullptr;
    QButtonGroup* OptionItems = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* HotKeySetCombo = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* HotKeyEdit = nullptr;
    // Ticked when the program starts at login: read again at each opening (the autostart
    // entry there and enabled; in a sandbox, the desktop portal's last answer).
    QCheckBox* LoginStartCheck = nullptr;
    QPushButton* OptionOK = nullptr;
    QPushButton* OptionCancel = nullptr;

protected:
    // Kept within a screen's available area wherever it was last.
    void showEvent(QShowEvent* event) override;
};

// The character a key field shows for a stored key byte, and the byte of a typed key
// (0 when the field is empty).
QString HotKeyText(char key);
char HotKeyByte(const QString& text);

} // namespace quorix
