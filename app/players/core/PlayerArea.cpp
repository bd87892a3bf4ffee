/*
 * Stacks four players and shows the one that fits the type of the selected asset. showAssets()
 * chooses the player, switches the page, moves the focus, and only then hands out the asset,
 * giving null or an empty list to the others.
 */
#include "app/players/core/PlayerArea.h"

#include "app/players/core/DXAudioPlayViewController.h"
#include "app/players/core/DXImagePlayViewController.h"
#include "app/players/core/DXInfoPlayViewController.h"
#include "app/players/core/DXVideoPlayViewController.h"
#include "catalog-client/core/DXAsset.h"

PlayerArea::PlayerArea(QWidget* parent)
    : QStackedWidget(parent), m_video(new DXVideoPlayViewController), m_audio(new DXAudioPlayViewController),
      m_image(new DXImagePlayViewController), m_info(new DXInfoPlayViewController)
{
    for (QWidget* player : std::initializer_list<QWidget*>{m_info, m_video, m_audio, m_image})
        addWidget(player);
}

void PlayerArea::showAssets(const client::AssetList& assets)
{
    m_assets = assets;
    // With none or several selected this is null, no type matches, and the info player stays
    // chosen.
    const client::AssetPtr single = assets.size() == 1 ? assets.first() : nullptr;
    const auto is = [&](client::AssetType type) { return single && single->type() == type; };
    QWidget* shown = m_info;
    if (is(client::AssetType::Video))
        shown = m_video;
    else if (is(client::AssetType::Audio))
        shown = m_audio;
    else if (is(client::AssetType::Image))
        shown = m_image;

    // Asked before the switch, because hiding the old page takes the focus from it.
    const bool hadFocus = isAncestorOf(window()->focusWidget());
    setCurrentWidget(shown);
    if (hadFocus)
        shown->setFocus();
    // The chosen page is already visible here, which autoPlay() needs in order to start.
    m_video->setAsset(shown == m_video ? single : nullptr);
    m_audio->setAsset(shown == m_audio ? single : nullptr);
    m_image->setAsset(shown == m_image ? single : nullptr);
    m_info->setAssets(shown == m_info ? assets : client::AssetList());
}

AssetPlayerView* PlayerArea::selectedPlayer() const
{
    return qobject_cast<AssetPlayerView*>(currentWidget());
}

QList<DXAVPlayerDragOutView*> PlayerArea::surfaces() const
{
    return {&m_video->playerView(), &m_audio->playerView(), m_image, m_info};
}
