#pragma once

// emaptree.cfg written by hand, field by field as the format describes it:
// little-endian integers, length-prefixed code-page strings, WORD counts and
// object tags with one index count over classes and objects.

#include "common/TextCodec.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>

class EMapBytes {
public:
    EMapBytes& Int(int32_t value) { return Raw(QByteArray(reinterpret_cast<const char*>(&value), 4)); }
    EMapBytes& Word(uint16_t value) { return Raw(QByteArray(reinterpret_cast<const char*>(&value), 2)); }
    EMapBytes& Byte(uint8_t value) { return Raw(QByteArray(1, char(value))); }
    EMapBytes& Raw(const QByteArray& bytes)
    {
        m_data += bytes;
        return *this;
    }
    EMapBytes& Str(const QString& text)
    {
        const QByteArray bytes = TextCodec::Encode(text);
        return Byte(uint8_t(bytes.size())).Raw(bytes);
    }
    EMapBytes& Header(int32_t version = 2) { return Int(int32_t(0xCCBBDDEE)).Int(version); }
    // The tag of an object record: the class in full the first time, then
    // 0x8000 | its index; the object takes the next index.
    EMapBytes& Object(const char* className)
    {
        const QByteArray name(className);
        if (m_classes.contains(name)) {
            Word(uint16_t(0x8000 | m_classes.value(name)));
        } else {
            Word(0xFFFF).Word(0).Word(uint16_t(name.size())).Raw(name);
            m_classes.insert(name, m_next++);
        }
        ++m_next;
        return *this;
    }
    // A map record up to its lists: name, bitmap, link rectangle.
    EMapBytes& Map(const QString& name, const QString& bitmap = QString(), int x = 10, int y = 10, int w = 100,
                   int h = 60)
    {
        return Object("CVexoEMapTerm").Str(name).Str(bitmap).Int(x).Int(y).Int(w).Int(h);
    }
    EMapBytes& Item(int type, const QString& name, int serverId, int number, int preset = -1, int x = 0, int y = 0)
    {
        return Object("CVexoEMapDev").Int(type).Int(x).Int(y).Int(80).Int(60).Str(name).Int(serverId).Int(number).Int(
            preset);
    }

    const QByteArray& Bytes() const { return m_data; }

private:
    QByteArray m_data;
    QHash<QByteArray, uint16_t> m_classes;
    uint16_t m_next = 1;
};
