/*
 * Builds and queries record layouts. LayoutBuilder lays fields end to end from offset 0 and opens
 * and closes groups with Group and End. It then adds keys over single plain fields and hands the
 * finished Layout out through Build, after which Add throws. Layout looks fields and keys up by
 * upper-cased name. It also renders its size and keys as a signature string, which stored tables
 * are compared against.
 */
#include "platform/records/Layout.h"
#include "platform/values/PlainText.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// Every name lookup and the signature go through this, so field and key names match whatever their
// case.
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = AsciiUpper(c);
    return u;
}

// Short type tags for Signature. "?" is returned only for a value outside the enumerators.
const char* TypeCode(FieldType t) {
    switch (t) {
    case FieldType::Byte: return "B";
    case FieldType::Ushort: return "US";
    case FieldType::Long: return "L";
    case FieldType::Ulong: return "UL";
    case FieldType::Real: return "R";
    case FieldType::Decimal: return "D";
    case FieldType::String: return "S";
    case FieldType::Group: return "G";
    }
    return "?";
}

} // namespace

// byName_ holds names upper-cased, so "kunde" and "KUNDE" find the same field. Returns nullptr
// when the name is absent.
const Field* Layout::Find(std::string_view name) const {
    const auto it = byName_.find(Upper(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Unlike Find, a missing name is a program error here and throws out_of_range naming the layout.
const Field& Layout::At(std::string_view name) const {
    const Field* f = Find(name);
    if (!f) throw std::out_of_range(name_ + ": unknown field " + std::string(name));
    return *f;
}

// Compares each key's folded name in turn. The index returned is the key's position in Keys(),
// which serves as the key number elsewhere; -1 means there is no such key.
int Layout::FindKey(std::string_view name) const {
    const std::string u = Upper(name);
    for (size_t i = 0; i < keys_.size(); ++i)
        if (Upper(keys_[i].name) == u) return static_cast<int>(i);
    return -1;
}

// Example: a 10-byte record with a unique key K over a Long at offset 0 gives "size=10;K!(L4@0,)".
// Types, widths and offsets of key fields count here; field names do not.
std::string Layout::Signature() const {
    std::string s = "size=" + std::to_string(size_);
    for (const KeyDef& k : keys_) {
        s += ";" + Upper(k.name) + (k.unique ? "!" : "") + "(";
        for (const Field* f : k.components)
            s += std::string(TypeCode(f->type)) + std::to_string(f->width) + "@" + std::to_string(f->offset) + ",";
        s += ")";
    }
    return s;
}

LayoutBuilder::LayoutBuilder(std::string name) : layout_(std::make_unique<Layout>()) {
    layout_->name_ = std::move(name);
}

// Each field starts at the running offset_. Plain fields advance it by width times dimension; a
// group does not, since its members follow at its own offset. Example: a Long A with dim 2 at
// offset 0 moves offset_ to 8.
LayoutBuilder& LayoutBuilder::Add(std::string name, FieldType type, int width, int dim, int places) {
    if (!layout_) throw std::logic_error("layout already built");
    if (width <= 0 || dim <= 0) throw std::logic_error(name + ": width and dimension must be positive");
    const std::string key = Upper(name);
    if (layout_->byName_.count(key)) throw std::logic_error(layout_->name_ + ": duplicate field " + name);
    auto f = std::make_unique<Field>();
    f->name = std::move(name);
    f->type = type;
    f->offset = offset_;
    f->width = width;
    f->count = dim;
    f->stride = width;
    f->places = places;
    // Records the innermost open group's name, or an empty string at top level.
    f->group = groups_.empty() ? std::string() : groups_.back().field->name;
    layout_->byName_[key] = f.get();
    layout_->fields_.push_back(std::move(f));
    if (type != FieldType::Group) offset_ += width * dim;
    return *this;
}

LayoutBuilder& LayoutBuilder::Byte(std::string n, int dim) { return Add(std::move(n), FieldType::Byte, 1, dim); }
LayoutBuilder& LayoutBuilder::Ushort(std::string n, int dim) { return Add(std::move(n), FieldType::Ushort, 2, dim); }
LayoutBuilder& LayoutBuilder::Long(std::string n, int dim) { return Add(std::move(n), FieldType::Long, 4, dim); }
LayoutBuilder& LayoutBuilder::Ulong(std::string n, int dim) { return Add(std::move(n), FieldType::Ulong, 4, dim); }
LayoutBuilder& LayoutBuilder::Real(std::string n, int dim) { return Add(std::move(n), FieldType::Real, 8, dim); }
LayoutBuilder& LayoutBuilder::Decimal(std::string n, int bytes, int places, int dim) {
    return Add(std::move(n), FieldType::Decimal, bytes, dim, places);
}
LayoutBuilder& LayoutBuilder::String(std::string n, int width, int dim) {
    return Add(std::move(n), FieldType::String, width, dim);
}

LayoutBuilder& LayoutBuilder::Group(std::string name, int dim) {
    // Width and stride are known at End(); the dimension is kept in count until then.
    Add(std::move(name), FieldType::Group, 1, dim);
    // Remembers the group field and the offset where its members begin; End measures the group
    // from there.
    groups_.push_back({layout_->fields_.back().get(), offset_});
    return *this;
}

// Closes the innermost group; its width is the bytes its members took. Example: Group G with dim 3
// holding a Long and a Ushort gets width 6. Its members get count 3 and stride 6, and offset_
// jumps to start + 18, so the next field follows all three elements.
LayoutBuilder& LayoutBuilder::End() {
    if (groups_.empty()) throw std::logic_error(layout_->name_ + ": End() without Group()");
    const Open g = groups_.back();
    groups_.pop_back();
    const int width = offset_ - g.start;
    if (width <= 0) throw std::logic_error(g.field->name + ": empty group");
    const int dim = g.field->count;
    g.field->width = width;
    g.field->stride = width;
    if (dim > 1) {
        // Members repeat with the group; they become arrays indexed by the group's element.
        bool inside = false;
        // Every field after the group field in fields_ is taken as a member, since only its
        // members can have been added since Group. A member that already has its own dimension is
        // refused.
        for (auto& f : layout_->fields_) {
            if (f.get() == g.field) { inside = true; continue; }
            if (!inside) continue;
            if (f->count > 1)
                throw std::logic_error(f->name + ": a dimension inside a repeated group is not supported");
            f->count = dim;
            f->stride = width;
        }
        // With dim 1, offset_ is already past the single element and stays as it is.
        offset_ = g.start + width * dim;
    }
    return *this;
}

// Components are looked up now, so a key must come after the fields it names. An array or group
// field is refused, and so is a key with no fields.
LayoutBuilder& LayoutBuilder::Key(std::string name, std::initializer_list<std::string_view> fields,
                                  KeyDuplicates unique) {
    KeyDef k;
    k.name = std::move(name);
    k.unique = unique == KeyUnique;
    for (const std::string_view n : fields) {
        const Field* f = layout_->Find(n);
        if (!f || f->count != 1 || f->type == FieldType::Group)
            throw std::logic_error(k.name + ": key field must be a single plain field: " + std::string(n));
        k.components.push_back(f);
    }
    if (k.components.empty()) throw std::logic_error(k.name + ": key without fields");
    layout_->keys_.push_back(std::move(k));
    return *this;
}

// Fixes the record size at the final offset and moves the layout out. The builder no longer owns
// it afterwards, and any further Add throws.
std::shared_ptr<const Layout> LayoutBuilder::Build() {
    if (!groups_.empty()) throw std::logic_error(layout_->name_ + ": group not closed");
    layout_->size_ = offset_;
    return std::shared_ptr<const Layout>(std::move(layout_));
}
