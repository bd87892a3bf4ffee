#pragma once

#include "app/metadata/fields/DXMetaFieldViewController.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

/// What the editors with a text field share.
class TypedFieldEditor : public DXMetaFieldViewController {
protected:
    /// The placeholders of an empty field, as text keys.
    struct Prompts {
        QString enter;
        QString mixed;
    };
    TypedFieldEditor(const DXMetaProperty& property, Prompts prompts, bool isReadOnly = false);

    /// The value that a typed text stands for; invalid when it is not allowed.
    virtual QVariant parse(const QString& text) const = 0;

    /// Editing has ended on a text that is not allowed. By default the loaded text comes back.
    virtual void refuse();

    QLineEdit* field() const { return m_field; }

private:
    void showValue() override;
    QVariantMap changes() const override;
    QString loadedText() const;

    const Prompts m_prompts;
    const bool m_isReadOnly;
    QLineEdit* m_field;
    QString m_originalText;
};

/// Texts; and, read-only, dates and texts in several languages.
class DXMetaStringViewController : public TypedFieldEditor {
public:
    explicit DXMetaStringViewController(const DXMetaProperty& property);

private:
    QVariant parse(const QString& text) const override { return text; }
};

/// Integers and reals. Emptied, it stores the empty text.
class DXMetaNumberViewController : public TypedFieldEditor {
public:
    explicit DXMetaNumberViewController(const DXMetaProperty& property);

private:
    QVariant parse(const QString& text) const override;
    void refuse() override;

    bool m_isAlerting = false;
};

/// A whole number, or two joined by "/".
class DXMetaRationalViewController : public TypedFieldEditor {
public:
    explicit DXMetaRationalViewController(const DXMetaProperty& property);

private:
    QVariant parse(const QString& text) const override;
};

class DXMetaBooleanViewController : public DXMetaFieldViewController {
public:
    explicit DXMetaBooleanViewController(const DXMetaProperty& property);

private:
    void showValue() override;
    QVariantMap changes() const override;

    QCheckBox* m_checkButton;
    Qt::CheckState m_originalState = Qt::Unchecked;
};

/// One of the property's codes. The first item stands for none, and stores the empty text.
class DXMetaCodeViewController : public DXMetaFieldViewController {
public:
    explicit DXMetaCodeViewController(const DXMetaProperty& property);

private:
    void showValue() override;
    QVariantMap changes() const override;

    QComboBox* m_popUp;
    int m_originalIndex = 0;
};

/// An editor for each member, whose changes come under the member's own key path. Of a list it shows the first element.
class DXMetaStructViewController : public DXMetaFieldViewController {
public:
    explicit DXMetaStructViewController(const DXMetaProperty& property);

private:
    void showValue() override;
    QVariantMap changes() const override;

    QList<DXMetaFieldViewController*> m_members;
};
