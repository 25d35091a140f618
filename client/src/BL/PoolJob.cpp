#include "BL/PoolJob.h"

#include <exception>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <glog/logging.h>

void RunPoolJob(const char* name, std::function<void()> job)
{
    QtConcurrent::run(QThreadPool::globalInstance(), [name, job = std::move(job)]() {
        try {
            job();
        } catch (const std::exception& error) {
            LOG(ERROR) << name << " job failed: " << error.what();
        } catch (...) {
            LOG(ERROR) << name << " job failed.";
        }
    });
}
