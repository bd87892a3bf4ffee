#pragma once

#include "agents/frame/Agent.h"
#include "agents/frame/Job.h"
#include "service-links/request/JobTypes.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace agents {

/// An agent that takes jobs of one type from the engine, one at a time in each of its lanes. A lane asks for the next
/// as soon as its job has ended, and when there is none it sleeps until the engine says that the queue has changed.
class JobWorker : public Agent {
public:
    /// Stops the running job without reporting it, so that the next engine queues it again.
    void willTerminate() override;

protected:
    /// Jobs of several lanes run side by side. The engine hands out a job only once the one it follows is done, so
    /// jobs that run together never depend on each other.
    JobWorker(JobType type, QString logName, int lanes = 1)
        : Agent(std::move(logName)), m_type(type), m_lanes(lanes), m_loop(lanes)
    {}

    /// Adds the worker's start message, whose handler calls `startWorking`. The other operations are there already.
    virtual void exportStart(ipc::Exports& exports) = 0;

    /// Does the job on a background thread, watching `job.cancel`, and leaves no partial file behind.
    virtual JobOutcome perform(const Job& job) = 0;

    /// Whether a job that `stopWorkflow` cut short is reported as failed. If not, the next engine queues it again.
    virtual bool reportsStoppedJob() const { return true; }

    /// Whether a lane that begins a job asks for another ahead, so that the next job is there when a lane is free: for
    /// short jobs, of which the round trip to the engine would otherwise be a large part. A job taken ahead goes to
    /// the first lane that is free, is cancelled as a running one is, and waits again when the worker stops.
    virtual bool asksAhead() const { return false; }
    /// Whether a lane that begins this job asks ahead, where the worker does: not for a long job, beside which a job
    /// taken ahead would be shown working in the queue for as long while it waits for a lane.
    virtual bool isShort(const Job&) const { return true; }

    /// Begins to take jobs. Calling it again is harmless.
    void startWorking();

private:
    void exportOperations(ipc::Exports& exports) final;
    void stopWorking();
    void cancelIf(QString Job::*field, const QString& value);
    /// A job that a lane has ended, to be reported.
    struct EndedJob {
        QString jobID;
        JobOutcome outcome;
    };

    void lookForJobs();
    /// Reports the job that the lane has ended, if any, and takes the next; nothing when there is none or the worker
    /// has stopped.
    std::optional<Job> nextJob(std::optional<EndedJob> ended);
    Job jobFrom(const QVariantMap& dictionary, const ipc::ConnectionPtr& engine) const;
    /// Asks for jobs ahead until each busy lane has one on the way or taken already.
    void askAhead();
    /// A job taken ahead, once those on the way have come; nothing when none came.
    std::optional<Job> takeAhead();
    /// Gives the jobs taken ahead back to the queue, as no lane will begin them.
    void returnTakenAhead();
    /// Does the job; gives its report, or nothing when the next engine is to queue it again.
    std::optional<EndedJob> work(const Job& job);
    /// Reports the job once what is left of it has ended, while its lane goes on.
    void finishBesideTheLane(const QString& jobID, const JobOutcome::Finishing& finishing);
    JobOutcome performGuarded(const Job& job);

    const JobType m_type;
    const int m_lanes;
    std::atomic_bool m_isWorking = false;
    std::atomic_int m_stops = 0; ///< Counts `stopWorking`, whose effect outlasts a start that follows at once.
    std::atomic_bool m_isTerminating = false;
    std::atomic_bool m_isLookQueued = false;
    Guarded<QList<Job>> m_currentJobs; ///< Those running, and those taken ahead: each from its arrival on.
    std::mutex m_aheadMutex;
    std::condition_variable m_aheadChanged;
    std::deque<Job> m_takenAhead;
    int m_askingAhead = 0;
    int m_busyLanes = 0; ///< Counted only where the lanes ask ahead.
    dispatch::Queue m_loop;
};

} // namespace agents
