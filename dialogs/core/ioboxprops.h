#pragma once

#include "platform/core/asker.h"

#include <QString>

#include <cstdint>

// The properties of the message and input box. They outlive every showing: the callers set them
// before a box and read the answers from them afterwards; the box reads and writes a copy.
class IoboxProps {
public:
    enum : int32_t { InputBox = 1, MessageBox = 2 };
    enum : int32_t { AnyKey = 1, LettersOnly = 2, DigitsOnly = 3 };

    int16_t Verify = 0;   // input: 1 shows "Ask To &Confirm"; message: 1 = remembered position
    int16_t Casesv = 0;   // input: 1 shows "&Match Case"; after OK its state
    int16_t Binary = 0;   // input: 1 ANSI, 2 Unicode selected, other values hide the pair
    int32_t BoxType = 0;  // InputBox or MessageBox
    QString Title;
    QString Prompt;
    QString Default;
    int32_t MsgType = 0;  // message kind 1..7
    QString Msgtext;
    QString Tagged;       // "1,OK", "2,Cancel", "6,Yes" or "7,No"
    int32_t pLeft = 0;    // remembered position, twips
    int32_t pTop = 0;
    QString Unicode;      // last 16-bit form of a pattern
    QString Ansicode;     // last plain form of a pattern
    int32_t CarType = AnyKey;

    // Conversions of search patterns; the first two keep their result in Unicode / Ansicode.
    QString AnsiToUnicode(QString text, bool encode);
    QString UnicodeToAnsi(QString text, bool decode);

    // The answer in front of the comma of Tagged ("6,Yes"), None when there is none.
    platform::MsgAnswer TaggedAnswer() const;
    // Records a button answer (OK, Cancel, Yes, No); any other leaves Tagged as it was.
    void SetTagged(platform::MsgAnswer button);

    // The caption of the box: Title, or the application title when Title is empty.
    QString Caption() const;

    // The data side of loading an input box: selects the option pair as Binary says and returns
    // the text the input field starts with.
    QString LoadInput();
    // Selection steps of the options "&ANSI" and "&Unicode": they take the field's text and
    // return the text it shows afterwards.
    QString SelectAnsi(const QString &field);
    QString SelectUnicode(const QString &field);
    // The answers of the input box.
    void InputOk(const QString &field, bool verifyChecked, bool caseChecked);
    void InputCancel();

    // The key filter of the input field: whether the typed character (KeyAscii) is accepted.
    bool AcceptsKey(int keyAscii) const;

    // A question carrying everything a box needs (field: the input field's first text), and the
    // properties a box starts from.
    platform::Question ToQuestion(bool modal, const QString &field = QString()) const;
    static IoboxProps FromQuestion(const platform::Question &question);
    // What a box hands back (button, field text, check boxes, options, position) and how the
    // answer is taken over; an answer without those values means a box left as it was shown.
    platform::Answer ToAnswer(const QString &field, bool verifyChecked, bool caseChecked) const;
    void TakeMessageAnswer(const platform::Answer &answer);
    void TakeInputAnswer(const platform::Answer &answer);
};
