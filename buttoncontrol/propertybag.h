#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace brinkey {

// A control's stored properties: named values in the order they were written, as a form keeps
// them. Writing a value equal to its default stores nothing (and removes an earlier value), so
// a stored form holds only what differs. Names compare without regard to case. Header-only: the
// host and the control library share it without linking each other.
class PropertyBag {
public:
    // The stored value, or `defaultValue` when the name is not stored.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue = {}) const
    {
        const int i = indexOf(name);
        return i < 0 ? defaultValue : m_values[i].second;
    }

    // Stores `value` unless it equals `defaultValue` (an invalid default stores always).
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = {})
    {
        const int i = indexOf(name);
        if (defaultValue.isValid() && value == defaultValue) {
            if (i >= 0) m_values.removeAt(i);
            return;
        }
        if (i >= 0) m_values[i].second = value;
        else m_values.append({name, value});
    }

    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    QStringList names() const
    {
        QStringList out;
        for (const auto &v : m_values) out << v.first;
        return out;
    }

    // The bag as bytes for a file, and back; a damaged or foreign text gives an empty bag.
    QByteArray toBytes() const
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << kMagic << m_values;
        return bytes;
    }
    static PropertyBag fromBytes(const QByteArray &bytes)
    {
        PropertyBag bag;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_6_4);
        quint32 magic = 0;
        in >> magic;
        if (magic != kMagic) return bag;
        in >> bag.m_values;
        if (in.status() != QDataStream::Ok) bag.m_values.clear();
        return bag;
    }

private:
    static constexpr quint32 kMagic = 0x42524B31;  // "BRK1"

    int indexOf(const QString &name) const
    {
        for (int i = 0; i < m_values.size(); ++i)
            if (m_values[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    QList<QPair<QString, QVariant>> m_values;
};

}  // namespace brinkey
