#pragma once

#include <QLineEdit>
#include <QPointer>

#include "store/Dataset.h"

// An edit box bound to a field of the current record of a dataset.
// - Shows the field's display text, and its edit text while the box has the focus and can be typed
//   into.
// - Typing puts the dataset into edit (insert when the table is empty).
// - Text(n): at most n characters. Integer: digits, '+', '-'. Currency: also the locale's decimal
//   separator. A date column with an edit mask: digits and the separators of the short date
//   format. An AutoNumber column takes nothing. Any other character is refused with the default
//   beep.
// - The typed text enters the record when the box is left (Tab, Enter, focus out) and before the
//   record is stored (Dataset::aboutToPost). A text that is still no number raises there; on
//   leaving, the focus comes back to the box first.
// - Esc drops what was typed and shows the record's value again.
// - changed() is sent whenever the text changes: on a keystroke, and when the record's value
//   changes under it (also when the new value reads as the same text).
class DBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataField(Dataset* dataset, const QString& field);
    Dataset* dataset() const;
    QString dataField() const { return m_field; }

    void setInfoTipBackground(bool on); // the tooltip background colour, for read-only boxes

    // Writes the typed text into the record when it was changed by typing; raises KorvelantError
    // when the text is no value of the column.
    void updateRecord();

    // Drops what was typed and shows the record's value again.
    void revert();

    // True while the text holds typing that has not entered the record yet.
    bool hasTypedText() const { return m_typed; }

    // Whether the column takes the character as typed input.
    bool acceptsCharacter(QChar c) const;

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void showFieldValue();
    bool refreshText(); // true when the shown text changed
    QString fieldText() const;
    bool acceptsTyping(const QString& typed) const;
    void overwriteMaskedDigit();
    void onTextEdited();
    void onRecordChanged();
    void onStateChanged();
    void onValueChanged(int column);

    QPointer<Dataset> m_dataset;
    QString m_field;
    int m_column = -1;
    bool m_typed = false;    // the text differs from the record's value because of typing
    bool m_showing = false;  // the text is being set from the record
    bool m_entering = false; // typing is putting the dataset into edit
    bool m_writing = false;  // updateRecord is writing the typed value
    bool m_written = false;  // the record reported the write
};
