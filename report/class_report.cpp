#include "report/class_report.hpp"

namespace report {

ClassReport class_heading(const scoring::ScoredClass& scored, words::Lang lang)
{
    ClassReport r;
    r.lang = lang;
    r.has_id = scored.has_id;
    r.id_header = scored.id_header;
    return r;
}

ClassReport class_report(const scoring::ScoredClass& scored, words::Lang lang)
{
    ClassReport r = class_heading(scored, lang);
    r.summary = scored.summary;
    r.rows.reserve(scored.size());
    for (std::size_t i = 0; i < scored.size(); ++i) {
        r.rows.push_back(scored.row(i));
    }
    return r;
}

}  // namespace report
