// The glyphs of the plot font: every character a pen path over the 6 x 10
// point grid. The windows' small font draws the same glyphs.
#include "glyphs/glyph_table.h"

#include <cstddef>

namespace glyphs {

namespace {

constexpr GlyphEntry G(const char* strokes) {
  GlyphEntry e{};
  std::size_t n = 0;
  while (strokes[n] != '\0') {
    e.strokes[n] = strokes[n];
    ++n;
  }
  e.length = static_cast<uint8_t>(n);
  return e;
}

// Code page 866 letters А..Я and а..п, the block that codes 128..175 and
// again 176..223 draw.
constexpr GlyphEntry kCyrillic[48] = {
    G("CHSgpk Fn"),             // 128 А
    G("qICalmdF"),              // 129 Б
    G("FdopgICalmd"),           // 130 В
    G("qIC"),                   // 131 Г
    G("BCkj agSOC"),            // 132 Д
    G("qICk Fd"),               // 133 Е
    G("CDpq ]W klHI"),          // 134 Ж
    G("HSgpodmlaMD Pd"),        // 135 З
    G("ICqk"),                  // 136 И
    G("HCpk T]h"),              // 137 Й
    G("IC qE Pk"),              // 138 К
    G("CNSqk"),                 // 139 Л
    G("CIZqk"),                 // 140 М
    G("IC qk Fn"),              // 141 Н
    G("MDHSgplaM"),             // 142 О
    G("CIqk"),                  // 143 П
    G("CIgpodF"),               // 144 Р
    G("pgSHDMal"),              // 145 С
    G("Iq ]W"),                 // 146 Т
    G("IY qM"),                 // 147 У
    G("]W RfombNEGR"),          // 148 Ф
    G("Ik qC"),                 // 149 Х
    G("ICut qk"),               // 150 Ц
    G("IGPn qk"),               // 151 Ч
    G("ICkq ]W"),               // 152 Ш
    G("ICut ]W qk"),            // 153 Щ
    G("ISMalmdP"),              // 154 Ъ
    G("ICWbcZF qk"),            // 155 Ы
    G("ICalmdF"),               // 156 Ь
    G("HSgplaMD Pn"),           // 157 Э
    G("IC FPR]gplaWNP"),        // 158 Ю
    G("kqSHGPn ZC"),            // 159 Я
    G("Qenk mODMal"),           // 160 а
    G("qSHDMalneG"),            // 161 б
    G("EcneGCalc"),             // 162 в
    G("oGC"),                   // 163 г
    G("BCkj aeQOC"),            // 164 д
    G("EmneQFDMk"),             // 165 е
    G("CDno [W klFG"),          // 166 ж
    G("FQenclaMD Oc"),          // 167 з
    G("GCok"),                  // 168 и
    G("GCok S\\g"),             // 169 й
    G("GC EOo Ok"),             // 170 к
    G("CNQok"),                 // 171 л
    G("CGYok"),                 // 172 м
    G("GC ok Em"),              // 173 н
    G("MDFQenlaM"),             // 174 о
    G("CGok"),                  // 175 п
};

}  // namespace

constexpr GlyphEntry GlyphTable[kLastGlyph - kFirstGlyph + 1] = {
    G(""),                      //  32 space
    G("]Z XW"),                 //  33 !
    G("SQ ge"),                 //  34 "
    G("MS ag Go Em"),           //  35 #
    G("pgSHGPdmlaMD ^V"),       //  36 $
    G("Cq ISRHI blkab"),        //  37 %
    G("kGHS]feEDMWm"),          //  38 &
    G("]["),                    //  39 '
    G("h]QOW`"),                //  40 (
    G("T]ecWL"),                //  41 )
    G("\\X Gm Eo"),             //  42 *
    G("\\X Fn"),                //  43 +
    G("XWL"),                   //  44 ,
    G("Fn"),                    //  45 -
    G("MNXWM"),                 //  46 .
    G("Cq"),                    //  47 /
    G("MDHSgplaM Dp"),          //  48 0
    G("R]W Ma"),                //  49 1
    G("HSgpoCk"),               //  50 2
    G("HSgpodmlaMD Pd"),        //  51 3
    G("agFn"),                  //  52 4
    G("qIFdmlaMD"),             //  53 5
    G("gSHDMalmdF"),            //  54 6
    G("IqpM"),                  //  55 7
    G("PGHSgpodPEDMalmdP"),     //  56 8
    G("nPGHSgplaM"),            //  57 9
    G("[Z XW"),                 //  58 :
    G("[Z XWL"),                //  59 ;
    G("qFk"),                   //  60 <
    G("Go Em"),                 //  61 =
    G("InC"),                   //  62 >
    G("HSgpoZY XW"),            //  63 ?
    G("laMDHSgpmcYP[ec"),       //  64 @
    G("CHSgpk Fn"),             //  65 A
    G("FdopgICalmd"),           //  66 B
    G("pgSHDMal"),              //  67 C
    G("CI]omWC"),               //  68 D
    G("qICk Fd"),               //  69 E
    G("qIC Fd"),                //  70 F
    G("pgSHDMalnZ"),            //  71 G
    G("IC qk Fn"),              //  72 H
    G("Sg ]W Ma"),              //  73 I
    G("]qlaMDE"),               //  74 J
    G("IC qE Pk"),              //  75 K
    G("ICk"),                   //  76 L
    G("CIZqk"),                 //  77 M
    G("CIkq"),                  //  78 N
    G("MDHSgplaM"),             //  79 O
    G("CIgpodF"),               //  80 P
    G("MDHSgplaM Yk"),          //  81 Q
    G("CIgpodF Zk"),            //  82 R
    G("pgSHGPdmlaMD"),          //  83 S
    G("Iq ]W"),                 //  84 T
    G("IDMalq"),                //  85 U
    G("IWq"),                   //  86 V
    G("IM[aq"),                 //  87 W
    G("Ik qC"),                 //  88 X
    G("IZq ZW"),                //  89 Y
    G("IqCk"),                  //  90 Z
    G("hTL`"),                  //  91 [
    G("Ik"),                    //  92 backslash
    G("Th`L"),                  //  93 ]
    G("G]o"),                   //  94 ^
    G("Bj"),                    //  95 _
    G("S\\"),                   //  96 `
    G("Qenk mODMal"),           //  97 a
    G("ICalneG"),               //  98 b
    G("oQFDMk"),                //  99 c
    G("qkMDFQo"),               // 100 d
    G("EmneQFDMk"),             // 101 e
    G("pg]RM Ge"),              // 102 f
    G("kMDFQoj_K"),             // 103 g
    G("IC FQenk"),              // 104 h
    G("[W ]\\"),                // 105 i
    G("e`UKB gf"),              // 106 j
    G("IC EOo Ok"),             // 107 k
    G("S]Xa"),                  // 108 l
    G("CG FQZW Zenk"),          // 109 m
    G("GC FQenk"),              // 110 n
    G("MDFQenlaM"),             // 111 o
    G("AGenlaC"),               // 112 p
    G("ioQFDMk"),               // 113 q
    G("GC FQen"),               // 114 r
    G("oQFOclaC"),              // 115 s
    G("SNWal Ge"),              // 116 t
    G("GDMal ok"),              // 117 u
    G("GWo"),                   // 118 v
    G("GMZao"),                 // 119 w
    G("Gk Co"),                 // 120 x
    G("GW oK"),                 // 121 y
    G("GoCk"),                  // 122 z
    G("h][PYW`"),               // 123 {
    G("^V"),                    // 124 |
    G("T][dYWL"),               // 125 }
    G("FQdo"),                  // 126 ~
    G(""),                      // 127 (delete)
    // 128..175
    kCyrillic[0], kCyrillic[1], kCyrillic[2], kCyrillic[3], kCyrillic[4], kCyrillic[5], kCyrillic[6], kCyrillic[7],
    kCyrillic[8], kCyrillic[9], kCyrillic[10], kCyrillic[11], kCyrillic[12], kCyrillic[13], kCyrillic[14], kCyrillic[15],
    kCyrillic[16], kCyrillic[17], kCyrillic[18], kCyrillic[19], kCyrillic[20], kCyrillic[21], kCyrillic[22], kCyrillic[23],
    kCyrillic[24], kCyrillic[25], kCyrillic[26], kCyrillic[27], kCyrillic[28], kCyrillic[29], kCyrillic[30], kCyrillic[31],
    kCyrillic[32], kCyrillic[33], kCyrillic[34], kCyrillic[35], kCyrillic[36], kCyrillic[37], kCyrillic[38], kCyrillic[39],
    kCyrillic[40], kCyrillic[41], kCyrillic[42], kCyrillic[43], kCyrillic[44], kCyrillic[45], kCyrillic[46], kCyrillic[47],
    // 176..223: the same letters once more
    kCyrillic[0], kCyrillic[1], kCyrillic[2], kCyrillic[3], kCyrillic[4], kCyrillic[5], kCyrillic[6], kCyrillic[7],
    kCyrillic[8], kCyrillic[9], kCyrillic[10], kCyrillic[11], kCyrillic[12], kCyrillic[13], kCyrillic[14], kCyrillic[15],
    kCyrillic[16], kCyrillic[17], kCyrillic[18], kCyrillic[19], kCyrillic[20], kCyrillic[21], kCyrillic[22], kCyrillic[23],
    kCyrillic[24], kCyrillic[25], kCyrillic[26], kCyrillic[27], kCyrillic[28], kCyrillic[29], kCyrillic[30], kCyrillic[31],
    kCyrillic[32], kCyrillic[33], kCyrillic[34], kCyrillic[35], kCyrillic[36], kCyrillic[37], kCyrillic[38], kCyrillic[39],
    kCyrillic[40], kCyrillic[41], kCyrillic[42], kCyrillic[43], kCyrillic[44], kCyrillic[45], kCyrillic[46], kCyrillic[47],
    G("AGenlaC"),               // 224 р
    G("oQFDMk"),                // 225 с
    G("Go [W"),                 // 226 т
    G("GW oK"),                 // 227 у
    G("]U QFDMalneQ"),          // 228 ф
    G("Gk Co"),                 // 229 х
    G("GCut ok"),               // 230 ц
    G("GFOm ok"),               // 231 ч
    G("GCko [W"),               // 232 ш
    G("GCut [W ok"),            // 233 щ
    G("GQMalmO"),               // 234 ъ
    G("GCWbYE ok"),             // 235 ы
    G("GCalcE"),                // 236 ь
    G("FQenlaMD Om"),           // 237 э
    G("GC EOP[enlaWNO"),        // 238 ю
    G("koQFOm YC"),             // 239 я
    G("kCHp Fd SS gg"),         // 240 Ё
    G("EmneQFDMk SS gg"),       // 241 ё
};

namespace {

constexpr bool IsGridLetter(char c) { return c >= 65 && c <= 124; }

constexpr bool SameEntry(const GlyphEntry& a, const GlyphEntry& b) {
  if (a.length != b.length) return false;
  for (int i = 0; i < 25; ++i)
    if (a.strokes[i] != b.strokes[i]) return false;
  return true;
}

// Catches a mistyped glyph at build time rather than as a stray stroke on
// screen.
constexpr bool TableIsWellFormed() {
  for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
    const GlyphEntry& e = GlyphTable[c - kFirstGlyph];
    const bool blank = c == 32 || c == 127;
    if (blank != (e.length == 0) || e.length > 17) return false;
    for (int i = 0; i < 25; ++i) {
      const char s = e.strokes[i];
      if (i < e.length ? !(IsGridLetter(s) || s == ' ') : s != 0) return false;
    }
  }
  for (int c = 176; c <= 223; ++c)
    if (!SameEntry(GlyphTable[c - kFirstGlyph], GlyphTable[c - 48 - kFirstGlyph]))
      return false;
  return true;
}
static_assert(TableIsWellFormed());

}  // namespace

}  // namespace glyphs
