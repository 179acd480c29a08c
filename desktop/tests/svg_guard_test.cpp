// The SVG geometry guard: which attributes it rewrites, the number clamp,
// the straight-line path clip, and a differential run against a python3
// transcription over random attribute values.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "compute/svg_guard.h"

namespace {

TEST(SvgGuard, SvgNumber) {
  const std::pair<double, const char*> cases[] = {
      {12.5, "12.5"}, {100000, "100000"}, {2.256, "2.26"}, {-0.001, "-0"}, {0, "0"}, {-100000, "-100000"}, {0.1, "0.1"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(compute::svg_number(v), text) << v;
}

// The rows fix where the guard acts. The attribute name must match exactly, case included, and
// follow a plain space: after a tab, a line break, a quote or a hyphen it is left alone, and so is
// a value without its closing quote. Numbers beyond 100000 either way are clamped, one that
// overflows to infinity becomes 0, and malformed ones such as 1.2.3 stay. In the d row the line
// leaves at x = 4520, where y is 5 * 0.452 = 2.26.
TEST(SvgGuard, Attributes) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(<rect x="-250000" width="3e6" r="12.5"/>)", R"(<rect x="-100000" width="100000" r="12.5"/>)"},
      {R"(<circle cy="1e999"/>)", R"(<circle cy="0"/>)"},
      {R"(<line stroke-width="900000" data-x="900000"/>)", R"(<line stroke-width="900000" data-x="900000"/>)"},
      {R"(<a x="900000"/>)", R"(<a x="100000"/>)"},
      {"<a\nx=\"900000\"/>", "<a\nx=\"900000\"/>"},
      {"<a\tx=\"900000\"/>", "<a\tx=\"900000\"/>"},
      {R"(<a y="1"x="900000"/>)", R"(<a y="1"x="900000"/>)"},
      {R"(x="900000")", R"(x="900000")"},
      {R"(<a style="a:1" :x="900000"/>)", R"(<a style="a:1" :x="900000"/>)"},
      {R"(<p points="0,0 5e5,10"/>)", R"(<p points="0,0 100000,10"/>)"},
      {R"(<p points="10-300000"/>)", R"(<p points="10-100000"/>)"},
      {R"(<p points="1.2.3 -7e5 5e -"/>)", R"(<p points="1.2.3 -100000 5e -"/>)"},
      {R"(<a X="900000" height="-2e5"/>)", R"(<a X="900000" height="-100000"/>)"},
      {R"(<a x="" d=""/>)", R"(<a x="" d=""/>)"},
      {R"(<a x="900000)", R"(<a x="900000)"},
      {R"(<a x="1" y="2e5)", R"(<a x="1" y="2e5)"},
      {R"(<path d="M0,0 L10000,5"/>)", R"(<path d="M0,0 L4520,2.26"/>)"},
      {R"(<path d="M0,0 C1,1 2e5,2 3,3"/>)", R"(<path d="M0,0 C1,1 100000,2 3,3"/>)"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(compute::guard_svg_geometry(in), out) << in;
}

// Only paths made of M and L with complete pairs are clipped, and only if some coordinate exceeds
// 3000 in size. Below that the text returns untouched, so "M0 0 L3000 0" keeps its spaces while
// 3000.5 causes a rewrite with commas. The band runs from -4000 to 4520 across. A path with
// nothing inside becomes "M0,0", not an empty text. In the last row the minus sign starts a new
// number without a separator, giving the pairs 0,0 and -5000,0.
TEST(SvgGuard, Paths) {
  const std::pair<const char*, const char*> cases[] = {
      {"M0,0 L10000,5", "M0,0 L4520,2.26"},
      {"M5000,5000 L6000,6000", "M0,0"},
      {"M0 0 L3000 0", "M0 0 L3000 0"},
      {"M0 0 L3000.5 0", "M0,0 L3000.5,0"},
      {"", ""},
      // curves, closing, lower case, tabs and line breaks: numbers only
      {"M0,0 C1,2 3,4 5000,6 Z", "M0,0 C1,2 3,4 5000,6 Z"},
      {"M0,0 l5000,0", "M0,0 l5000,0"},
      {"M0,0\tL5000,0", "M0,0\tL5000,0"},
      {"M0,0\nL500000,0", "M0,0\nL100000,0"},
      // an odd count or a number before the first command: numbers only
      {"M0,0 L5000", "M0,0 L5000"},
      {"5 M0,0 L5000,0", "5 M0,0 L5000,0"},
      // a line from far outside re-enters: a move to the entry point
      {"M-9000,100 L100,100", "M-4000,100 L100,100"},
      // the second pair of a move command is a line
      {"M0,0 9000,0 9000,9000", "M0,0 L4520,0"},
      // vertical and horizontal lines outside the band are rejected
      {"M5000,0 L5000,100 L0,100", "M4520,100 L0,100"},
      {"M0,-5000 L100,-5000 L100,0", "M100,-4000 L100,0"},
      {"M1e4,0L0,0-5e3,0", "M4520,0 L0,0 L-4000,0"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(compute::clip_svg_path(in), out) << in;
}

// A python3 transcription of the guard, fed random attribute values.
TEST(SvgGuard, AgreesWithAPythonTranscription) {
  // The fixed seed repeats the same inputs on every run, so a mismatch can be reproduced. The
  // standard fixes the output of mt19937, and taking remainders avoids the distributions, whose
  // results may differ between libraries.
  std::mt19937 rng(20);
  // The pieces mix commands, broken number parts and values around the limits, such as 3000 and
  // 3000.5 or 4520. Joined at random they also form numbers like "1e51e5", which must be handled
  // alike on both sides.
  const char* pieces[] = {"M", "L", "C", "Z", "m", " ", ",", "-", "e", "E", ".", "+", "0", "5", "9", "3000",
                          "4520", "1e5", "-2e5", "123456", "7", "\t", "1e999", "x", "3000.5", "-4000.25"};
  std::string values;
  std::vector<std::string> inputs;
  for (int i = 0; i < 400; ++i) {
    // Every second input starts with M, since a value that opens with a number cannot be clipped
    // and would test only the clamp.
    std::string v = i % 2 ? "M" : "";
    int n = 1 + static_cast<int>(rng() % 16);
    for (int k = 0; k < n; ++k) v += pieces[rng() % std::size(pieces)];
    inputs.push_back(v);
  }
  std::string path = testing::TempDir() + "svg_guard_cases.txt";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The separator follows every input, the last included, which is why the script drops the
    // final empty element. No piece contains it, so the inputs cannot be cut in the wrong place.
    for (const std::string& v : inputs) std::fprintf(f, "%s\x1f", v.c_str());
    std::fclose(f);
  }
  // For each input the script writes the clipped path, \x1e and the clamped text, with \x1f
  // between inputs. The raw string leaves these escapes for Python to interpret. In clip, t0 and
  // t1 bound the part of a line inside the band, P is the last input point and Q the last point
  // written; a move is written only when a line does not start at Q. Paths it cannot clip go to
  // clamp. A rule changed in the C++ guard must be changed here too.
  const char* script = R"PY(
import sys
LIM=100000.0
def num(t):
    import re
    if not re.fullmatch(r'[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?', t): return None
    return float(t)
def fmt(v):
    s='%.2f'%v
    s=s.rstrip('0')
    if s.endswith('.'): s=s[:-1]
    return s
def flush(t,o):
    if not t: return
    v=num(t)
    if v is None or abs(v)<=LIM: o.append(t)
    elif v in (float('inf'),float('-inf')): o.append('0')
    else: o.append(fmt(max(-LIM,min(LIM,v))))
def clamp(s):
    o=[];t=''
    for c in s:
        if c.isdigit() and c.isascii() or c=='.': t+=c
        elif c in '+-':
            if t=='' or t[-1] in 'eE': t+=c
            else: flush(t,o);t='';o.append(c)
        elif c in 'eE':
            if t: t+=c
            else: o.append(c)
        else: flush(t,o);t='';o.append(c)
    flush(t,o);return ''.join(o)
def clip(s):
    cmds=[];cur='';ok=True
    def end():
        nonlocal cur,ok
        if cur:
            v=num(cur)
            if v is None or not cmds: ok=False
            else: cmds[-1][1].append(v)
        cur=''
    for c in s:
        if c.isascii() and c.isalpha() and c not in 'eE': end();cmds.append([c,[]])
        elif c in ' ,': end()
        elif c=='-':
            if cur=='' or cur[-1] in 'eE': cur+=c
            else: end();cur='-'
        else: cur+=c
    end()
    if not ok or any(c not in 'ML' or len(n)%2 for c,n in cmds): return clamp(s)
    if all(abs(v)<=3000 for c,n in cmds for v in n): return s
    out=[];P=None;Q=None
    L,R,T,B=-4000.0,4520.0,-4000.0,4340.0
    for c,n in cmds:
        for i in range(0,len(n),2):
            x,y=n[i],n[i+1]
            if (c=='M' and i==0) or P is None:
                Q=None
                if L<=x<=R and T<=y<=B: out.append('M%s,%s '%(fmt(x),fmt(y)));Q=(x,y)
            else:
                px,py=P;t0,t1=0.0,1.0;ok=True
                for d,p0,lo,hi in ((x-px,px,L,R),(y-py,py,T,B)):
                    if not ok: break
                    if d==0:
                        if p0<lo or p0>hi: ok=False
                        continue
                    for p,q in ((-d,p0-lo),(d,hi-p0)):
                        r=q/p
                        if p<0:
                            if r>t1: ok=False;break
                            if r>t0: t0=r
                        else:
                            if r<t0: ok=False;break
                            if r<t1: t1=r
                if ok:
                    a=(px+t0*(x-px),py+t0*(y-py));b=(px+t1*(x-px),py+t1*(y-py))
                    if Q!=a: out.append('M%s,%s '%(fmt(a[0]),fmt(a[1])))
                    out.append('L%s,%s '%(fmt(b[0]),fmt(b[1])));Q=b
            P=(x,y)
    r=''.join(out).rstrip(' ')
    return r or 'M0,0'
data=open(sys.argv[1],encoding='utf-8').read().split('\x1f')[:-1]
sys.stdout.write('\x1f'.join(clip(v)+'\x1e'+clamp(v) for v in data))
)PY";
  std::string script_path = testing::TempDir() + "svg_guard_oracle.py";
  {
    FILE* f = std::fopen(script_path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(script, f);
    std::fclose(f);
  }
  std::string command = "/usr/bin/python3 " + script_path + " " + path;
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string answer;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) answer.append(buf, n);
  // The output has been read to its end before the close, so the script cannot block on a full
  // pipe. A non-zero status means it could not run or stopped with an error, and its answers are
  // then not compared.
  ASSERT_EQ(pclose(p), 0);
  size_t pos = 0;
  for (const std::string& v : inputs) {
    // The answers are joined without a final separator, so npos is normal for the last one and
    // means that it runs to the end.
    size_t end = answer.find('\x1f', pos);
    std::string both = answer.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    size_t mid = both.find('\x1e');
    // Stops the test if the script gave fewer answers than inputs, as the remaining text is then
    // empty and has no \x1e.
    ASSERT_NE(mid, std::string::npos);
    // Both functions get every input, including those that are not valid paths, so the fallback
    // from clipping to clamping is compared as well.
    EXPECT_EQ(compute::clip_svg_path(v), both.substr(0, mid)) << v;
    EXPECT_EQ(compute::clamp_svg_numbers(v), both.substr(mid + 1)) << v;
    pos = end == std::string::npos ? answer.size() : end + 1;
  }
}

}  // namespace
