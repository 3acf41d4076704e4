#pragma once
// The calling thread's semaphore for sleeping while it waits for a job group, kept under the
// job system's thread-local key. Only the main thread sleeps, so in practice only it has one.
class Semaphore;

// Created on first use (label Thread).
Semaphore& GetJobWaiterSemaphore();
