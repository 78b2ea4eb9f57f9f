/*
 * Keeps the state of a message or input box across showings and moves it to and from the asker's
 * Question and Answer. A caller fills the fields, and ToQuestion packs them into the question's
 * extra map. The box rebuilds a copy with FromQuestion and hands back ToAnswer's map, which
 * TakeMessageAnswer or TakeInputAnswer copies into the lasting properties. Binary chooses between
 * a pattern's plain form in Ansicode and its 16-bit form in Unicode. The Select and conversion
 * methods keep both fields current, so switching options can restore either.
 */
#include "dialogs/core/ioboxprops.h"

#include "dialogs/core/patterncodes.h"
#include "startup/core/apptitle.h"

namespace {

// Turns a check box state into the 0/1 value that Verify and Casesv hold.
int16_t flag(bool on) { return on ? 1 : 0; }

}  // namespace

QString IoboxProps::AnsiToUnicode(QString text, bool encode)
{
    // A text starting with "$" counts as the written 16-bit form. When encoding and it already has
    // a "$0$" separator, it comes back unchanged and Unicode is not updated.
    if (text.startsWith(u'$')) {
        // Already a written 16-bit form.
        if (encode && text.contains(QStringLiteral("$0$"))) return text;
        // Decoding first prevents encoding the notation a second time. As a side effect it
        // overwrites Ansicode.
        text = UnicodeToAnsi(text, true);
    }
    Unicode = patterncodes::toSixteenBit(text, encode);
    return Unicode;
}

QString IoboxProps::UnicodeToAnsi(QString text, bool decode)
{
    // fromSixteenBit forces decoding for a text starting with "$", whatever decode says.
    Ansicode = patterncodes::fromSixteenBit(text, decode);
    return Ansicode;
}

platform::MsgAnswer IoboxProps::TaggedAnswer() const
{
    // section keeps the text before the first comma, so "6,Yes" gives 6. An empty or non-numeric
    // Tagged gives 0.
    return static_cast<platform::MsgAnswer>(Tagged.section(u',', 0, 0).toInt());
}

void IoboxProps::SetTagged(platform::MsgAnswer button)
{
    using platform::MsgAnswer;
    // Abort, Retry, Ignore and any other answer keep the previous Tagged.
    switch (button) {
    case MsgAnswer::Ok: Tagged = QStringLiteral("1,OK"); break;
    case MsgAnswer::Cancel: Tagged = QStringLiteral("2,Cancel"); break;
    case MsgAnswer::Yes: Tagged = QStringLiteral("6,Yes"); break;
    case MsgAnswer::No: Tagged = QStringLiteral("7,No"); break;
    default: break;
    }
}

QString IoboxProps::Caption() const
{
    return Title.isEmpty() ? applicationTitle() : Title;
}

QString IoboxProps::LoadInput()
{
    // The selection steps see an empty field, so they return text only from a stored form. A
    // non-empty Default then overrides it.
    QString field;
    if (Binary == 1)
        field = SelectAnsi(field);
    else if (Binary == 2)
        field = SelectUnicode(field);
    if (!Default.isEmpty()) field = Default;
    return field;
}

QString IoboxProps::SelectAnsi(const QString &field)
{
    Binary = 1;
    // A field in "$" notation is the 16-bit form: it is stored in Unicode and shown decoded.
    if (field.startsWith(u'$')) {
        Unicode = field;
        return UnicodeToAnsi(Unicode, true);
    }
    if (!Unicode.isEmpty()) return UnicodeToAnsi(Unicode, true);
    return field;
}

QString IoboxProps::SelectUnicode(const QString &field)
{
    Binary = 2;
    // Any "$" in the field marks it as already encoded, so only a non-empty field without "$" is
    // stored as the plain form and shown encoded.
    if (!field.isEmpty() && !field.contains(u'$')) {
        Ansicode = field;
        return AnsiToUnicode(Ansicode, true);
    }
    if (!Ansicode.isEmpty()) return AnsiToUnicode(Ansicode, true);
    return field;
}

void IoboxProps::InputOk(const QString &field, bool verifyChecked, bool caseChecked)
{
    // Default becomes the text a later LoadInput starts with.
    Tagged = QStringLiteral("1,OK");
    Default = field;
    Verify = flag(verifyChecked);
    Casesv = flag(caseChecked);
    // In Unicode mode the field is converted only when no 16-bit form exists yet, so an existing
    // Unicode survives OK.
    if (Binary == 1)
        Ansicode = Default;
    else if (Binary == 2 && Unicode.isEmpty())
        SelectUnicode(field);
}

void IoboxProps::InputCancel()
{
    // Cancel leaves Casesv, Binary and both pattern forms as they were.
    Tagged = QStringLiteral("2,Cancel");
    Default.clear();
    Verify = 0;
}

bool IoboxProps::AcceptsKey(int keyAscii) const
{
    // AnyKey and any unknown CarType accept every key. The ranges are ASCII, so accented letters
    // fail LettersOnly.
    switch (CarType) {
    case LettersOnly:
        return (keyAscii >= 'A' && keyAscii <= 'Z') || (keyAscii >= 'a' && keyAscii <= 'z');
    case DigitsOnly: return keyAscii >= '0' && keyAscii <= '9';
    default: return true;
    }
}

platform::Question IoboxProps::ToQuestion(bool modal, const QString &field) const
{
    platform::Question q;
    const bool input = BoxType == InputBox;
    q.type = input ? platform::Question::Type::InputBox : platform::Question::Type::MessageBox;
    q.text = input ? Prompt : Msgtext;
    q.title = Caption();
    q.kind = input ? 0 : MsgType;
    q.defaultText = field;
    // The map carries every property FromQuestion reads back; Tagged is not carried, so the copy
    // starts without a recorded answer.
    q.extra = {
        {QStringLiteral("modal"), modal},
        {QStringLiteral("Verify"), Verify},
        {QStringLiteral("Casesv"), Casesv},
        {QStringLiteral("Binary"), Binary},
        {QStringLiteral("CarType"), CarType},
        {QStringLiteral("Default"), Default},
        {QStringLiteral("Unicode"), Unicode},
        {QStringLiteral("Ansicode"), Ansicode},
        {QStringLiteral("pLeft"), pLeft},
        {QStringLiteral("pTop"), pTop},
    };
    return q;
}

IoboxProps IoboxProps::FromQuestion(const platform::Question &question)
{
    IoboxProps p;
    const QVariantMap &x = question.extra;
    const bool input = question.type == platform::Question::Type::InputBox;
    p.BoxType = input ? InputBox : MessageBox;
    p.Title = question.title;
    (input ? p.Prompt : p.Msgtext) = question.text;
    p.MsgType = input ? 0 : question.kind;
    p.Verify = static_cast<int16_t>(x.value(QStringLiteral("Verify")).toInt());
    p.Casesv = static_cast<int16_t>(x.value(QStringLiteral("Casesv")).toInt());
    p.Binary = static_cast<int16_t>(x.value(QStringLiteral("Binary")).toInt());
    // A missing CarType falls back to AnyKey, so no key is filtered; other missing keys give 0 or
    // empty.
    p.CarType = x.value(QStringLiteral("CarType"), AnyKey).toInt();
    p.Default = x.value(QStringLiteral("Default")).toString();
    p.Unicode = x.value(QStringLiteral("Unicode")).toString();
    p.Ansicode = x.value(QStringLiteral("Ansicode")).toString();
    p.pLeft = x.value(QStringLiteral("pLeft")).toInt();
    p.pTop = x.value(QStringLiteral("pTop")).toInt();
    return p;
}

platform::Answer IoboxProps::ToAnswer(const QString &field, bool verifyChecked,
                                      bool caseChecked) const
{
    // The button is read from Tagged, so the box must record its button before building this. The
    // check box states passed in are sent back, not Verify and Casesv.
    return platform::Answer{TaggedAnswer(), field,
                            QVariantMap{
                                {QStringLiteral("Verify"), flag(verifyChecked)},
                                {QStringLiteral("Casesv"), flag(caseChecked)},
                                {QStringLiteral("Binary"), Binary},
                                {QStringLiteral("Unicode"), Unicode},
                                {QStringLiteral("Ansicode"), Ansicode},
                                {QStringLiteral("pLeft"), pLeft},
                                {QStringLiteral("pTop"), pTop},
                            }};
}

void IoboxProps::TakeMessageAnswer(const platform::Answer &answer)
{
    // A value that is not a map gives an empty one, and the position then stays unchanged.
    const QVariantMap x = answer.value.toMap();
    pLeft = x.value(QStringLiteral("pLeft"), pLeft).toInt();
    pTop = x.value(QStringLiteral("pTop"), pTop).toInt();
    SetTagged(answer.button);
}

void IoboxProps::TakeInputAnswer(const platform::Answer &answer)
{
    const QVariantMap x = answer.value.toMap();
    // The options may have been switched while the box was open.
    Binary = static_cast<int16_t>(x.value(QStringLiteral("Binary"), Binary).toInt());
    Unicode = x.value(QStringLiteral("Unicode"), Unicode).toString();
    Ansicode = x.value(QStringLiteral("Ansicode"), Ansicode).toString();
    // Any button other than OK or Cancel changes only the options read above.
    if (answer.button == platform::MsgAnswer::Cancel) {
        InputCancel();
    } else if (answer.button == platform::MsgAnswer::Ok) {
        // A box left as shown: the visible check boxes start checked, and a 16-bit pattern
        // always checks "&Match Case".
        const bool verify = x.value(QStringLiteral("Verify"), Verify == 1).toBool();
        // Example: with Casesv 0 and Binary 2, a missing "Casesv" counts as checked, so OK stores
        // Casesv 1.
        const bool matchCase = x.value(QStringLiteral("Casesv"), Casesv == 1 || Binary == 2).toBool();
        InputOk(answer.text, verify, matchCase);
    }
}
