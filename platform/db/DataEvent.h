#pragma once

// What a dataset tells its data sources and, through them, the data links.
enum class DataEvent {
    FieldChange,
    RecordChange,
    DataSetChange,
    DataSetScroll,
    LayoutChange,
    UpdateRecord,
    UpdateState,
    CheckBrowseMode,
};
