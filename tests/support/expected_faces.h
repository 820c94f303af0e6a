#pragma once

#include <QFontDatabase>
#include <QStringList>

// The face a text drawn in Arial, Times New Roman or MS Sans Serif must be
// shown in: that face itself where the machine has it, as Windows does, and
// otherwise its metric-compatible stand-in, as on Linux; never a wider
// fallback. With TILMORA_DRAWN_FACES set, the machine is known to have the
// drawn faces, and a stand-in fails the test.
namespace ExpectedFace {

inline QString drawnOrStandIn(const char *drawn, const char *standIn)
{
    const QString face = QString::fromLatin1(drawn);
    if (qEnvironmentVariableIsSet("TILMORA_DRAWN_FACES") || QFontDatabase::families().contains(face))
        return face;
    return QString::fromLatin1(standIn);
}

inline QString arial() { return drawnOrStandIn("Arial", "Liberation Sans"); }
inline QString timesNewRoman() { return drawnOrStandIn("Times New Roman", "Liberation Serif"); }
inline QString msSansSerif() { return drawnOrStandIn("MS Sans Serif", "Liberation Sans"); }

} // namespace ExpectedFace
