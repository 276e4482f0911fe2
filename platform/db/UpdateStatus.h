/*
 * States of a record, which RecordStore keeps as one byte each.
 */
#pragma once

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
