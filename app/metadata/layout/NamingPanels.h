#pragma once

#include "controls/Sheet.h"
#include "metadata-kit/DXMetaProperty.h"

#include <optional>

class QComboBox;
class QLineEdit;

/// Asks for the name of a group: a new one, or with `title` the one to rename.
class DXMetaViewPanel : public Sheet {
    Q_OBJECT

public:
    explicit DXMetaViewPanel(const QString& title = {});

    QString metaViewTitle() const;

    /// Refuses a name that a group has.
    void accept() override;

private:
    QLineEdit* m_titleField;
};

/// Asks for the title, key and type of a new custom field; for an existing one, only for its title.
class DXMetaFieldPanel : public Sheet {
    Q_OBJECT

public:
    explicit DXMetaFieldPanel(std::optional<DXMetaProperty> existing = {});

    /// The field as entered.
    DXMetaProperty metaProperty() const;

    /// Refuses a key that is invalid or taken.
    void accept() override;

private:
    const std::optional<DXMetaProperty> m_existing;
    QLineEdit* m_titleField;
    QLineEdit* m_keyField;
    QComboBox* m_typePopUp;
};
