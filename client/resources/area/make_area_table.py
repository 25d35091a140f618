#!/usr/bin/python3
"""Generates the client's country and region tables from Debian's iso-codes data.

    make_area_table.py            write Country/area_phone_code.json and Country/Region.json
    make_area_table.py --check    exit 1 when the committed tables differ from a fresh run

The rows, their order, telephone codes and service regions are the client's own (below);
the names in English, simplified and traditional Chinese come from iso-codes
(/usr/share/iso-codes/json/iso_3166-1.json and the iso_3166-1 message catalogues), with
the client's own names for US and CN. Needs only the Python standard library.
"""

import argparse
import gettext
import json
import os
import sys

ISO_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
LOCALE_DIR = "/usr/share/locale"
HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "Country")

# Locale and telephone code of every row, in the order of the login list.
ROWS = """
AW 297, AI 1264, AG 1268, BB 1246, BS 1242, PA 507, BM 1441, PR 1787, BZ 501, DO 1809,
DM 1767, MF 590, CR 506, GD 1473, GL 299, CU 53, GP 590, HT 509, BQ 599, SX 1721, HN 504,
CA 1, KY 1345, CW 599, MQ 596, US 1, UM 246, VI 1340, MS 1664, MX 52, NI 505, SV 503,
BL 590, KN 1869, LC 1758, PM 508, VC 1784, TC 1649, TT 1868, GT 502, JM 1876, VG 1284,
AU 61, PG 675, MP 1670, PF 689, GU 1671, KI 686, CK 682, MH 692, AS 1684, FM 691, NU 683,
NF 672, PW 680, PN 64, WS 685, SB 677, TO 676, TV 688, TK 690, WF 681, VU 678, NC 687,
NZ 64, NR 674, FJ 679, DZ 213, EG 20, ET 251, AO 244, BJ 229, BW 267, BF 226, BI 257,
GQ 240, TG 228, ER 291, CV 238, GM 220, CG 242, CD 243, DJ 253, GN 224, GW 245, GH 233,
GA 241, ZW 263, CM 237, KM 269, CI 225, KE 254, LS 266, LR 231, LY 218, RE 262, RW 250,
MG 261, MW 265, ML 223, YT 262, MU 230, MR 222, MA 212, MZ 258, NA 264, ZA 27, SS 211,
NE 227, NG 234, SL 232, SN 221, SC 248, ST 239, SH 290, SZ 268, SD 249, SO 252, TZ 255,
TN 216, UG 256, EH 212, IO 246, ZM 260, TD 235, CF 236, BV 47, TF 33, HM 672, AQ 672,
GS 500, PY 595, BR 55, BO 591, EC 593, GF 594, CO 57, GY 592, FK 500, PE 51, SR 597,
VE 58, UY 598, CL 56, AL 355, IE 353, EE 372, AD 376, AT 43, AX 35818, BY 375, BG 359,
BE 32, IS 354, BA 387, PL 48, DK 45, DE 49, FR 33, FO 298, FI 358, GG 441481, NL 31,
ME 382, CZ 420, HR 385, LV 371, LT 370, LI 423, LU 352, RO 40, IM 441624, MT 356, MK 389,
MD 373, MC 377, NO 47, PT 351, SE 46, CH 41, RS 381, SM 378, SK 421, SI 386, SJ 4779,
UA 380, ES 34, GR 30, HU 36, IT 39, GB 44, JE 441534, GI 350, VA 379, AF 93, AR 54,
AE 971, OM 968, AZ 994, MO 853, PK 92, PS 970, BH 973, BT 975, KP 850, TL 670, PH 63,
GE 995, KZ 7, KR 82, KG 996, KH 855, QA 974, CC 61, KW 965, LA 856, LB 961, MV 960,
MY 60, MN 976, BD 880, MM 95, NP 977, JP 81, CY 357, SA 966, CX 61, LK 94, TJ 992,
TW 886, TH 66, TR 90, TM 993, BN 673, UZ 998, HK 852, SG 65, SY 963, AM 374, YE 967,
IQ 964, IR 98, IL 972, IN 91, ID 62, JO 962, VN 84, RU 7, CN 86
"""

# Service region of each locale; every locale of ROWS not named here is "eu".
REGION_LOCALES = {
    "cn": "CN",
    "sa": "VN ID IN SG HK BN TH TW LK CX JP NP MM BD MN MY MV LA CC QA KH KR PH TL KP BT PK "
          "MO AE GS AQ HM TF BV MU FJ NR NZ NC VU TK TV TO PN PW NF NU MH KI GU PG AU",
    "na": "AR CL UY VE SR PE FK GY CO GF EC BO BR PY WF SB WS FM AS CK PF MP VG JM GT TT TC "
          "VC PM LC KN BL SV NI MX MS VI UM US MQ CW KY CA HN SX BQ HT GP CU GL GD CR MF DM "
          "DO BZ PR BM PA BS BB AG AI AW",
}
TEST_REGIONS = {"CNTEST": "test", "UNTEST": "utest"}

# Names the client shows differently from iso-codes.
NAME_OVERRIDES = {
    "US": {"en": "United States of America", "zh": "美国", "tw": "美國"},
    "CN": {"en": "China", "zh": "中国大陆", "tw": "中國大陸"},
}


def parse_rows():
    rows = []
    for item in ROWS.replace("\n", " ").split(","):
        locale, code = item.split()
        rows.append((locale, int(code)))
    return rows


def load_catalogue(locale_dir, language):
    path = os.path.join(locale_dir, language, "LC_MESSAGES", "iso_3166-1.mo")
    with open(path, "rb") as handle:
        return gettext.GNUTranslations(handle)


def translated(catalogue, names):
    """The first of the names the catalogue translates, else the first name itself."""
    for name in names:
        text = catalogue.gettext(name)
        if text != name:
            return text
    return names[0]


def build_tables(iso_json, locale_dir):
    with open(iso_json, encoding="utf-8") as handle:
        countries = {entry["alpha_2"]: entry for entry in json.load(handle)["3166-1"]}
    simplified = load_catalogue(locale_dir, "zh_CN")
    traditional = load_catalogue(locale_dir, "zh_TW")

    phone_codes = []
    for locale, code in parse_rows():
        entry = countries[locale]
        # The short common name where iso-codes has one ("Taiwan", "Bolivia").
        names = [entry[key] for key in ("common_name", "name") if key in entry]
        row = {
            "code": code,
            "en": names[0],
            "locale": locale,
            "tw": translated(traditional, names),
            "zh": translated(simplified, names),
        }
        row.update(NAME_OVERRIDES.get(locale, {}))
        phone_codes.append(row)

    region_of = {}
    for region, locales in REGION_LOCALES.items():
        for locale in locales.split():
            region_of[locale] = region
    regions = {row["locale"]: region_of.get(row["locale"], "eu") for row in phone_codes}
    regions.update(TEST_REGIONS)
    return phone_codes, regions


def render(value):
    return json.dumps(value, ensure_ascii=False, indent=4, sort_keys=False) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed tables")
    parser.add_argument("--iso-json", default=ISO_JSON)
    parser.add_argument("--locale-dir", default=LOCALE_DIR)
    parser.add_argument("--out-dir", default=OUT_DIR)
    args = parser.parse_args()

    phone_codes, regions = build_tables(args.iso_json, args.locale_dir)
    outputs = {
        "area_phone_code.json": render(phone_codes),
        "Region.json": render(regions),
    }
    if args.check:
        stale = []
        for name, text in outputs.items():
            path = os.path.join(args.out_dir, name)
            try:
                with open(path, encoding="utf-8") as handle:
                    committed = handle.read()
            except OSError:
                committed = None
            if committed != text:
                stale.append(path)
        for path in stale:
            print("differs from a fresh run of %s: %s" % (os.path.basename(__file__), path))
        return 1 if stale else 0

    os.makedirs(args.out_dir, exist_ok=True)
    for name, text in outputs.items():
        with open(os.path.join(args.out_dir, name), "w", encoding="utf-8") as handle:
            handle.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
