/*
 * Runs a job on a pool thread and turns whatever it throws into a log line and a call of onThrow.
 */
#include "BL/PoolJob.h"

#include <exception>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <glog/logging.h>

void RunPoolJob(const char* name, std::function<void()> job, std::function<void()> onThrow)
{
    // Captures the pointer, not the text: name must stay valid until the job has run.
    QtConcurrent::run(QThreadPool::globalInstance(), [name, job = std::move(job), onThrow = std::move(onThrow)]() {
        bool failed = true;
        try {
            job();
            failed = false;
        } catch (const std::exception& error) {
            LOG(ERROR) << name << " job failed: " << error.what();
        } catch (...) {
            LOG(ERROR) << name << " job failed.";
        }
        if (failed && onThrow)
            onThrow();
    });
}
