/*
 * Edits an encoding format in a sheet with menus for format and resolution and a field for the
 * output folder. setFormat fills the controls from a stored value and format() reads them back, so
 * the controls hold the whole state. Changes end in checkOKButton, which judges the very value
 * that format() would give the caller.
 */
#include "app/workflows/editor/DXWorkflowChooseFormatWindowController.h"

#include "app/Utils/DXAlertBox.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Form.h"
#include "platform/Files.h"
#include "platform/Texts.h"

namespace {

// The name is what the menu shows. The type becomes the item's data, by which setFormat finds the
// entry again.
struct Format {
    const char* name;
    const char* type;
};

// Workflows store their positions in these two menus: the orders are fixed, and the custom size comes last.
constexpr std::array<Format, 6> kFormats{{{"Apple ProRes 4444", "AppleProRes4444"},
                                          {"Apple ProRes 422 HQ", "AppleProRes422HQ"},
                                          {"Apple ProRes 422", "AppleProRes422"},
                                          {"Apple ProRes 422 Proxy", "AppleProRes422Proxy"},
                                          {"Apple ProRes 422 LT", "AppleProRes422LT"},
                                          {"H.264", "H264"}}};

// Separators count as positions too: the current size is 0, 1920 × 1080 is 2, 1280 × 720 is 3, the
// larger sizes are 5 to 8 and the custom size is 10. An added or removed separator would shift
// stored positions just as a size would.
QComboBox* makeResolutionMenu()
{
    auto* menu = new QComboBox;
    const auto addSizes = [menu](std::initializer_list<QSize> sizes) {
        menu->insertSeparator(menu->count());
        for (const QSize& size : sizes)
            menu->addItem(formatText("%d × %d", size.width(), size.height()), size);
    };
    // This size counts as empty, so setFormat maps it to row 0, but its sides are not zero, so
    // checkOKButton accepts it.
    menu->addItem(LocalizedString("EncodingWindow.Current"), QSize(-1, -1));
    addSizes({{1920, 1080}, {1280, 720}});
    addSizes({{2048, 1152}, {3840, 2160}, {4096, 2304}, {5120, 2700}});
    menu->insertSeparator(menu->count());
    menu->addItem(LocalizedString("EncodingWindow.Custom"));
    // With its separators the menu has eleven rows, one more than a combo box shows by default
    // without scrolling.
    menu->setMaxVisibleItems(menu->count());
    return menu;
}

QLineEdit* makeSideField(const QString& name)
{
    auto* field = new QLineEdit;
    field->setPlaceholderText(name);
    field->setAccessibleName(name);
    // Accepts up to five digits and no sign. An empty field is allowed while typing and reads as
    // 0, which keeps OK disabled.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), field));
    field->setFixedWidth(68);
    return field;
}

} // namespace

// makeCustomSize puts the two side fields into a row, so m_width and m_height have to be declared
// before m_customSize.
DXWorkflowChooseFormatWindowController::DXWorkflowChooseFormatWindowController(const EncodingFormat& format)
    : Sheet(LocalizedString("EncodingWindow.Title")), m_resolution(makeResolutionMenu()),
      m_width(makeSideField(LocalizedString("EncodingWindow.Width"))),
      m_height(makeSideField(LocalizedString("EncodingWindow.Height"))), m_customSize(makeCustomSize()),
      m_outputPath(new QLineEdit)
{
    m_format = new QComboBox;
    for (const Format& offered : kFormats)
        m_format->addItem(offered.name, offered.type);
    for (QComboBox* menu : {m_format, m_resolution})
        menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_outputPath->setPlaceholderText(LocalizedString("EncodingWindow.OutputPath.Example"));
    auto* open = new DXSlateRokButton("folder2-open", LocalizedString("EncodingWindow.Open"));

    auto* form = new Form;
    form->addControls(LocalizedString("EncodingWindow.Format"), {m_format});
    form->addControls(LocalizedString("EncodingWindow.Resoultion"), {m_resolution, m_customSize});
    form->addControls(LocalizedString("EncodingWindow.OutputPath"), {m_outputPath, open});
    body()->addLayout(form);
    addCancelButton(LocalizedString("EncodingWindow.Cancel"));
    m_okButton = addDefaultButton(LocalizedString("EncodingWindow.OK"));
    setContentWidth(460);
    // Needs the OK button, which it enables or disables by way of selectResolutionAction. It runs
    // before the connections, so filling the controls doesn't set off the slots one by one.
    setFormat(format);

    using Self = DXWorkflowChooseFormatWindowController;
    connect(open, &QAbstractButton::clicked, this, &Self::openAction);
    connect(m_format, &QComboBox::currentIndexChanged, this, &Self::checkOKButton);
    connect(m_resolution, &QComboBox::currentIndexChanged, this, &Self::selectResolutionAction);
    for (const QLineEdit* field : {m_width, m_height, m_outputPath})
        connect(field, &QLineEdit::textChanged, this, &Self::checkOKButton);
}

QWidget* DXWorkflowChooseFormatWindowController::makeCustomSize()
{
    auto* fields = new QWidget;
    auto* row = new QHBoxLayout(fields);
    row->setContentsMargins({});
    row->addWidget(m_width);
    row->addWidget(new QLabel("×"));
    row->addWidget(m_height);
    return fields;
}

void DXWorkflowChooseFormatWindowController::setFormat(const EncodingFormat& format)
{
    // The type is what the worker goes by, so it holds where an older list's position says otherwise.
    const int typeIndex = m_format->findData(format.type);
    // An unknown type falls back on the stored position, forced into the menu's range: with six
    // formats, 9 becomes 5 and -1 becomes 0.
    m_format->setCurrentIndex(typeIndex >= 0 ? typeIndex : std::clamp(format.formatIndex, 0, m_format->count() - 1));

    // Whatever position it had, a size that is not in the menu is a custom one.
    const QSize size(format.width, format.height);
    const int custom = m_resolution->count() - 1;
    const int sizeIndex = size.isEmpty() ? 0 : m_resolution->findData(size);
    // A stored 1000 × 500 isn't found and becomes custom. 1280 × 720 is found at 3, but stays
    // custom if it was stored with position 10, so the user's choice of entry survives.
    m_resolution->setCurrentIndex(sizeIndex < 0 || (sizeIndex > 0 && format.resolutionIndex == custom) ? custom
                                                                                                       : sizeIndex);
    m_width->setText(QString::number(format.width));
    m_height->setText(QString::number(format.height));
    m_outputPath->setText(format.outputPath);
    // Comes after the side fields are filled, as it empties them again unless the size is a custom
    // one.
    selectResolutionAction();
}

EncodingFormat DXWorkflowChooseFormatWindowController::format() const
{
    // The custom entry carries no size of its own, so the fields must be read for it.
    const QSize size = isCustomSize() ? QSize(m_width->text().toInt(), m_height->text().toInt())
                                      : m_resolution->currentData().toSize();
    return {.name = m_format->currentText(),
            .type = m_format->currentData().toString(),
            .extension = "mov",
            .outputPath = m_outputPath->text(),
            .formatIndex = m_format->currentIndex(),
            .resolutionIndex = m_resolution->currentIndex(),
            .width = size.width(),
            .height = size.height()};
}

bool DXWorkflowChooseFormatWindowController::isCustomSize() const
{
    return m_resolution->currentIndex() == m_resolution->count() - 1;
}

void DXWorkflowChooseFormatWindowController::selectResolutionAction()
{
    m_customSize->setVisible(isCustomSize());
    if (!isCustomSize()) {
        m_width->clear();
        m_height->clear();
    }
    // Called outright because clearing fields that are already empty sends no textChanged.
    checkOKButton();
}

void DXWorkflowChooseFormatWindowController::openAction()
{
    chooseFiles({.kind = FileRequest::Kind::Folder,
                 .title = LocalizedString("EncodingWindow.Open"),
                 .prompt = LocalizedString("button.select"),
                 .startPath = m_outputPath->text(),
                 .parent = this},
                this, [this](const QStringList& paths) {
                    m_outputPath->setText(paths.first());
                    // Picking the path that already stands in the field sends no textChanged, yet
                    // the folder may have been created since the last check.
                    checkOKButton();
                });
}

void DXWorkflowChooseFormatWindowController::checkOKButton()
{
    const EncodingFormat chosen = format();
    // Wants an absolute path to an existing folder, since a relative one would depend on the
    // working directory. The -1 of the current size passes, while an empty or zero custom side
    // does not.
    m_okButton->setEnabled(chosen.outputPath.startsWith(u'/') && files::isFolder(chosen.outputPath) &&
                           chosen.width != 0 && chosen.height != 0);
}
