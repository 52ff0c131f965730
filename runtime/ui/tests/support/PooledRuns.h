#pragma once
// How many times the threads Qt's painter hands tall fills to have been given a processor (the
// third figure of each thread's scheduler statistics); a thread started for a hand-over counts
// its runs from nothing. A paint that leaves it unchanged stayed on the painting thread.
#include <QDir>
#include <QFile>
#include <QString>

inline long pooledRuns() {
  long runs = 0;
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm("/proc/self/task/" + task + "/comm");
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "Thread (pooled)") continue;
    QFile stats("/proc/self/task/" + task + "/schedstat");
    if (stats.open(QIODevice::ReadOnly))
      runs += stats.readAll().split(' ').value(2).trimmed().toLong();
  }
  return runs;
}
