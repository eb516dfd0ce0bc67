#include "AlarmPlayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

struct Player
{
    QSoundEffect effect;
    QString source; // the file the effect was given
};

} // namespace

extern "C" Q_DECL_EXPORT void* korvelantAlarmMake()
{
    return new Player;
}

extern "C" Q_DECL_EXPORT void korvelantAlarmPlay(void* player, const QString& path)
{
    auto* p = static_cast<Player*>(player);
    if (p->source != path) {
        p->effect.setSource(QUrl::fromLocalFile(path));
        p->source = path;
    }
    p->effect.play(); // returns at once; the sound plays on
}

extern "C" Q_DECL_EXPORT void korvelantAlarmDestroy(void* player)
{
    delete static_cast<Player*>(player);
}
