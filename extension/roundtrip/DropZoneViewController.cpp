/*
 * Accepts an FCPXML project by drag or from a file dialog and opens the replacement panel for it.
 * Both ways end in extractFCPXML(), which takes a function that reads the text, so reading and
 * parsing happen together in one task. A failure of either comes back as an error for one alert.
 * m_dragging serves the drag feedback and the answer to the drag.
 */
#include "extension/roundtrip/DropZoneViewController.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/interchange/export/LiveFolderFCPXMLDrop.h"
#include "controls/Look.h"
#include "extension/roundtrip/DXReplaceHiResPanel.h"
#include "extension/roundtrip/MasterReplacement.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Texts.h"

namespace extension {

namespace {

/// Our own drags carry FCPXML too.
bool shouldDropZoneView(const QDropEvent& event)
{
    // Qt gives a drag a source object when it began in this application, so a null source means
    // that it came from outside.
    return !event.source() && interchange::fcpxmlTextOf(*event.mimeData());
}

} // namespace

DropZoneViewController::DropZoneViewController(QWidget* parent) : EmptyStateView(parent)
{
    setAcceptDrops(true);
    setState("box-arrow-in-down", LocalizedString("fcpx.replace.hires.drophere.fcpx.project"),
             LocalizedString("fcpx.replace.hires.drophere.hint"));
    connect(addButton(LocalizedString("fcpx.replace.hires.choose")), &QPushButton::clicked, this, [this] {
        chooseFiles({.title = LocalizedString("fcpx.replace.hires.title"), .extensions = {"fcpxml"}}, this,
                    [this](const QStringList& chosen) {
                        extractFCPXML([path = chosen.first()] { return files::read(path); });
                    });
    });
}

void DropZoneViewController::dragEnterEvent(QDragEnterEvent* event)
{
    setDragging(shouldDropZoneView(*event));
    event->setDropAction(Qt::CopyAction);
    // A drag that is refused here gets no highlight either, since both follow the same flag.
    event->setAccepted(m_dragging);
}

void DropZoneViewController::dragLeaveEvent(QDragLeaveEvent*)
{
    setDragging(false);
}

void DropZoneViewController::dropEvent(QDropEvent* event)
{
    setDragging(false);
    // The flag has just been cleared, so the data are tested again rather than trusting what
    // dragEnterEvent() found.
    if (!shouldDropZoneView(*event))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    extractFCPXML(interchange::fcpxmlTextOf(*event->mimeData()));
}

void DropZoneViewController::setDragging(bool dragging)
{
    m_dragging = dragging;
    update();
}

void DropZoneViewController::paintEvent(QPaintEvent*)
{
    const look::Colors& colors = look::colors();
    QPainter painter(this);
    painter.fillRect(rect(), colors.content);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_dragging ? QPen(colors.accent, 3) : QPen(colors.border, 1, Qt::DashLine));
    painter.drawRoundedRect(QRectF(rect()).adjusted(look::kMargin, look::kMargin, -look::kMargin, -look::kMargin),
                            look::kRadius, look::kRadius);
}

void DropZoneViewController::extractFCPXML(std::function<Result<QByteArray>()> readText)
{
    using Replacement = Result<std::shared_ptr<MasterReplacement>>;
    // The current library is read before the task starts, so the project is matched against the
    // library that was open at the time of the drop, even if another is opened meanwhile.
    dispatch::run(
        this,
        [readText = std::move(readText), library = DXAppData::sharedData().currentLibrary()]() -> Replacement {
            const Result<QByteArray> text = readText();
            return text ? MasterReplacement::extractFCPXML(*text, library) : text.error();
        },
        [this](const Replacement& replacement) {
            if (replacement)
                (new DXReplaceHiResPanel(*replacement))->begin(window());
            else
                DXAlertBox::showOKAlertBoxWithMessage(replacement.error().description);
        });
}

} // namespace extension
