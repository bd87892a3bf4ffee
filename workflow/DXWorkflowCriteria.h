#pragma once

#include "workflow/DXWorkflowObject.h"

/// A snapshot of this computer's workflows, and of which ones a library has attached to its projects.
/// Every change is saved at once; when saving fails, the snapshot keeps the change and the files stay as they were.
/// One thread at a time.
class DXWorkflowCriteria {
public:
    /// Loads both files, forgetting projects that are gone. A missing file is empty; a damaged one is an error, so
    /// that no save can overwrite it.
    static Result<DXWorkflowCriteria> criteriaWithRefFile(const QString& referenceFilePath,
                                                          const QString& workflowFilePath);

    /// The same for the usual files of a library's package.
    static Result<DXWorkflowCriteria> criteriaWithPackageFolder(const QString& packageFolder);

    /// The workflows alone: changes to references are never written.
    static Result<DXWorkflowCriteria> criteriaWithWorkflowFilePath(const QString& workflowFilePath);

    /// The file whose damage made one of these fail; empty for any other failure.
    static QString damagedFileOf(const Error& error);

    const QList<DXWorkflowObject>& allWorkflows() const { return m_workflows; }
    const QMap<QString, QStringList>& projectReferences() const { return m_references; }
    std::optional<DXWorkflowObject> workflowForID(const QString& workflowID) const;
    qsizetype indexOfWorkflow(const QString& workflowID) const; ///< -1 when there is none.

    /// In the order in which they run, each with the project as its `tag`.
    QList<DXWorkflowObject> workflowsForProject(const QString& projectID) const;
    bool existWorkflow(const QString& workflowID, const QString& projectID) const;

    Result<> addWorkflow(const QString& workflowID, const QString& projectID);
    Result<> removeWorkflow(const QString& workflowID, const QString& projectID);
    Result<> removeWorkflowInAllProjects(const QString& workflowID);

    Result<> addWorkflowObject(const DXWorkflowObject& workflow);

    /// Appends the workflow unless its ID is known, and attaches it to the project.
    Result<> addWorkflowObject(const DXWorkflowObject& workflow, const QString& projectID);
    Result<> insertWorkflowObject(const DXWorkflowObject& workflow, qsizetype index);
    Result<> replaceAtIndex(qsizetype index, const DXWorkflowObject& workflow);

    /// Replaces the workflow of the same ID, when there is one.
    Result<> replaceWithWorkflowObject(const DXWorkflowObject& workflow);

    /// Removes the workflow and this library's references to it.
    Result<> removeWorkflow(const QString& workflowID);

    /// Writes both files, first moving any unsaved transfer password to the credential store.
    Result<> synchronize();

private:
    DXWorkflowCriteria() = default;
    Result<> loadWorkflows();
    Result<> loadReferences();
    Result<QVariantMap> workflowDictionary() const;
    Result<> savePasswords();
    Result<> writeToWorkflowFile();
    Result<> writeToReferenceFile() const;

    QString m_workflowFilePath;
    QString m_referenceFilePath;
    QList<DXWorkflowObject> m_workflows;
    QMap<QString, QStringList> m_references; ///< Workflow IDs by project ID.
};
