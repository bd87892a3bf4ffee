/*
 * Holds the texts that tie the code to the schema files and to stored conditions and workflows. A
 * search key says what a condition row is about, and the value type that the schema gives for it
 * decides how SearchCondition reads, writes and compares the row's value. Workflow keys and action
 * words are the two sides that DXWorkflowSchema translates into each other. The texts are compared
 * exactly, case included, so changing one here cuts it off from files that hold the old one.
 */
#pragma once

#include <QString>

// Keys of the search schema
inline const QString kDXSearchFieldRelation = QStringLiteral("kDXSearchRelation");
// The texts lack the "Field" of the constants' names, so a search through the files has to look
// for "kDXSearchKind".
inline const QString kDXSearchFieldKind = QStringLiteral("kDXSearchKind");
inline const QString kDXSearchFieldName = QStringLiteral("kDXSearchName");
inline const QString kDXSearchFieldColorLabel = QStringLiteral("kDXSearchColorLabel");
inline const QString kDXSearchFieldFileExtension = QStringLiteral("kDXSearchFileExtension");
inline const QString kDXSearchFieldTags = QStringLiteral("kDXSearchTags");
inline const QString kDXSearchFieldPathName = QStringLiteral("kDXSearchPathName");
inline const QString kDXSearchFieldFileSize = QStringLiteral("kDXSearchFileSize");
inline const QString kDXSearchFieldCreateDate = QStringLiteral("kDXSearchCreateDate");
inline const QString kDXSearchFieldImportDate = QStringLiteral("kDXSearchImportDate");
inline const QString kDXSearchFieldRatings = QStringLiteral("kDXSearchRatings");
inline const QString kDXSearchFieldTrash = QStringLiteral("kDXSearchTrash");
inline const QString kDXSearchFieldWantReviews = QStringLiteral("kDXSearchWantReviews");

// Value types of its entries
inline const QString kDXSearchTypeRelation = QStringLiteral("relation");
// The row holds a word such as "audio", but the comparison is with its number, here 1.
inline const QString kDXSearchTypeKind = QStringLiteral("kind");
inline const QString kDXSearchTypeString = QStringLiteral("string");
inline const QString kDXSearchTypeStringContains = QStringLiteral("string_contains");
inline const QString kDXSearchTypeColor = QStringLiteral("color");
// Such a row has one more display value than a plain one: the unit in which the size is shown.
inline const QString kDXSearchTypeFileSize = QStringLiteral("filesize");
// The only type whose value lives in the condition's `date` member instead of `value`.
inline const QString kDXSearchTypeDate = QStringLiteral("date");
inline const QString kDXSearchTypeRatings = QStringLiteral("ratings");
inline const QString kDXSearchTypeBoolean = QStringLiteral("boolean");
inline const QString kDXSearchTypeNumber = QStringLiteral("number");

// Keys of the workflow schema
inline const QString kDXWorkflowFieldCopy = QStringLiteral("kDXWorkflowCopy");
inline const QString kDXWorkflowFieldColorLabel = QStringLiteral("kDXWorkflowColorLabel");
inline const QString kDXWorkflowFieldEncoding = QStringLiteral("kDXWorkflowEncoding");
inline const QString kDXWorkflowFieldAddTags = QStringLiteral("kDXWorkflowAddTags");
inline const QString kDXWorkflowFieldRemoveTags = QStringLiteral("kDXWorkflowRemoveTags");
inline const QString kDXWorkflowFieldFileTransfer = QStringLiteral("kDXWorkflowFileTransfer");

// The action words of workflow files
inline const QString kDXWorkflowActionCopy = QStringLiteral("copy");
// Not the same as the key of the action: the colour label has the key "kDXWorkflowColorLabel" and
// the word "colorlabel".
inline const QString kDXWorkflowActionColorLabel = QStringLiteral("colorlabel");
inline const QString kDXWorkflowActionEncoding = QStringLiteral("encoding");
inline const QString kDXWorkflowActionAddTags = QStringLiteral("addtags");
inline const QString kDXWorkflowActionRemoveTags = QStringLiteral("removetags");
inline const QString kDXWorkflowActionFileTransfer = QStringLiteral("filetransfer");
