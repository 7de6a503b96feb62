#!/usr/bin/env bash
# Figures of the boundary between views and controllers: JS functions and colour literals in the
# QML, loose types in controller interfaces, qmllint warnings, the share of QML that qmlcachegen
# compiles to C++, hand-written lifetime guards and failure-text matching. Reads the tree and the
# dev build (build/dev must be built); writes nothing but temporary files.
# Usage: tools/seam_figures.sh   [REV=<commit>|worktree (default HEAD)] [BUILD_LINT=1 to first
#        run the cmake lint targets through the build lock; this also rebuilds stale prerequisites]
set -u
ROOT=${ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
BUILD=$ROOT/build/dev
TMP=$(mktemp -d /tmp/seam_figures.XXXXXX)
trap 'rm -rf "$TMP"' EXIT
cd "$ROOT" || exit 1

# Source counts (sections 1-4, 7) read the tree of REV (default HEAD) through `git archive`, so work in
# progress in the shared working tree does not leak in; REV=worktree reads the working tree instead.
REV=${REV:-HEAD}
if [ "$REV" = worktree ]; then SRCROOT=$ROOT; echo "source counts: working tree of $ROOT (HEAD $(git rev-parse --short HEAD))"
else mkdir -p "$TMP/rev" && git archive "$REV" src | tar -x -C "$TMP/rev" && SRCROOT=$TMP/rev
     echo "source counts: $REV = $(git rev-parse --short "$REV") ($(git log -1 --format=%cd --date=iso "$REV"))"; fi
# Lint and AOT (sections 5, 6) need build/dev's qmltypes/qrc, so they read the working tree's QML.
echo "lint/AOT input: working tree; QML/header/CMake files differing from $REV: $( [ "$REV" = worktree ] && echo n/a || git status --porcelain -- 'src/*.qml' 'src/*.h' 'src/*CMakeLists.txt' 'src/*.cmake' | tr '\n' ' ')"
if [ "${BUILD_LINT:-0}" = 1 ]; then
  # The generated lint targets; -k 0 keeps going past the first module whose lint "fails" (qmllint
  # exits 1 when it warns). They also bring the qmltypes/qrc prerequisites up to date.
  export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1
  flock /tmp/korvane-build.lock cmake --build build/dev --target all_qmllint -- -k 0 >"$TMP/all_qmllint.log" 2>&1
  echo "cmake --build --target all_qmllint -- -k 0: exit $?, $(grep -c '^Warning' "$TMP/all_qmllint.log") 'Warning:' lines, $(grep -c '^FAILED' "$TMP/all_qmllint.log") modules FAILED"
  flock /tmp/korvane-build.lock cmake --build build/dev --target all_qmllint_json -- -k 0 >"$TMP/json.log" 2>&1
  echo "cmake --build --target all_qmllint_json -- -k 0: exit $?"
fi
stale=$(ninja -C build/dev -n all_qmllint_json 2>/dev/null | grep -c '^\[' ); lintsteps=$(ninja -C build/dev -n all_qmllint_json 2>/dev/null | grep -c 'qmllint --bare')
regs=$(ninja -C build/dev -n all_qmllint_json 2>/dev/null | grep -c 'qmltyperegistrar')
echo "build/dev prerequisites of the lint targets out of date: $((stale - lintsteps)) build steps, of them $regs qmltyperegistrar runs (0 = qmltypes current; else run with BUILD_LINT=1)"

python3 - "$ROOT" "$BUILD" "$TMP" "$SRCROOT" <<'PY'
import collections, glob, json, os, re, subprocess, sys
ROOT, BUILD, TMP, SRCROOT = sys.argv[1:5]
os.chdir(SRCROOT)
qml = sorted(p for p in glob.glob('src/**/*.qml', recursive=True))
def read(p): return open(p, encoding='utf-8', errors='replace').read()
def code_lines(t):  # drop // comment-only lines
    return [l for l in t.splitlines() if not l.lstrip().startswith('//')]
def module_of(p):
    for m, d in (('korvane_app', 'src/app/'), ('korvane_question_views', 'src/questions/views/'),
                 ('korvane_screens', 'src/screens/'), ('korvane_widgets', 'src/widgets/')):
        if p.startswith(d): return m
    return 'other'
def top(counter, n=15):
    return [(k, v) for k, v in counter.most_common() if v][:n]
def show(title, counter, n=15):
    print(f'  {title}: total {sum(counter.values())} in {sum(1 for v in counter.values() if v)} files')
    for k, v in top(counter, n): print(f'    {v:4d}  {k}')
def per_module(counter):
    m = collections.Counter()
    for k, v in counter.items(): m[module_of(k)] += v
    return ', '.join(f'{k} {v}' for k, v in sorted(m.items()))

print(f'\n== 1. JS functions in .qml under src/ ({len(qml)} files)')
named, anon, arrow = collections.Counter(), collections.Counter(), collections.Counter()
for p in qml:
    t = '\n'.join(code_lines(read(p)))
    named[p] = len(re.findall(r'\bfunction\s+[A-Za-z_$][\w$]*\s*\(', t))
    anon[p] = len(re.findall(r'\bfunction\s*\(', t))
    arrow[p] = len(re.findall(r'=>', t))
show('named `function name(`', named); print('    per module:', per_module(named))
show('anonymous `function(`', anon, 5)
show('arrow `=>`', arrow, 15); print('    per module:', per_module(arrow))

print('\n== 2. Hex colour literals in .qml under src/')
hexre = re.compile(r'["\']#(?:[0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{4}|[0-9A-Fa-f]{3})["\']')
hexc, rgba = collections.Counter(), collections.Counter()
for p in qml:
    t = '\n'.join(code_lines(read(p)))
    hexc[p] = len(hexre.findall(t)); rgba[p] = len(re.findall(r'\bQt\.(?:rgba|hsla|hsva|lighter|darker|alpha|tint)\(', t))
theme = sum(v for k, v in hexc.items() if k.startswith('src/widgets/theme/'))
print(f'  total {sum(hexc.values())}; in src/widgets/theme {theme}; outside the theme {sum(hexc.values()) - theme}'
      f' in {sum(1 for k, v in hexc.items() if v and not k.startswith("src/widgets/theme/"))} files')
print('    per module:', per_module(hexc))
for k, v in top(hexc): print(f'    {v:4d}  {k}')
print(f'  (aside) Qt.rgba/hsla/hsva/lighter/darker/alpha/tint( calls: total {sum(rgba.values())},'
      f' outside theme {sum(v for k, v in rgba.items() if not k.startswith("src/widgets/theme/"))}')

print('\n== 3. Loose types in controller interfaces (Q_PROPERTY / Q_INVOKABLE / signals / public slots)')
heads = sorted(glob.glob('src/screens/**/*.h', recursive=True)) + sorted(glob.glob('src/app/shell/*.h'))
TYPES = [('QVariantMap', r'\bQVariantMap\b'), ('QVariantList', r'\bQVariantList\b'),
         ('QVariant', r'\bQVariant\b'), ('QJSValue', r'\bQJSValue\b'),
         ('Json', r'\b(?:korvane::)?Json\b|\bnlohmann::\w+'),
         ('QObject*', r'\bQObject\s*\*'), ('QtObject', r'\bQtObject\b')]
def strip_comments(t):
    t = re.sub(r'/\*.*?\*/', ' ', t, flags=re.S)
    return re.sub(r'//[^\n]*', '', t)
def strip_bodies(s):
    out, depth = [], 0
    for ch in s:
        if ch == '{': depth += 1; continue
        if ch == '}': depth = max(0, depth - 1); out.append(';') if depth == 0 else None; continue
        if depth == 0: out.append(ch)
    return ''.join(out)
def interface_decls(t):
    t = strip_comments(t); decls = []
    decls += [('property', m.group(0)) for m in re.finditer(r'Q_PROPERTY\s*\((?:[^()]|\([^()]*\))*\)', t)]
    decls += [('invokable', m.group(0)) for m in re.finditer(r'Q_INVOKABLE\b[^;{]*', t)]
    label = re.compile(r'^\s*(?:(signals|Q_SIGNALS)|(public|protected|private)\s*(slots|Q_SLOTS)?)\s*:|^\s*\};?\s*$', re.M)
    marks = list(label.finditer(t))
    for i, m in enumerate(marks):
        kind = 'signal' if m.group(1) else ('slot' if m.group(2) == 'public' and m.group(3) else None)
        if not kind: continue
        end = marks[i + 1].start() if i + 1 < len(marks) else len(t)
        for stmt in strip_bodies(t[m.end():end]).split(';'):
            if stmt.strip() and 'Q_INVOKABLE' not in stmt and 'Q_PROPERTY' not in stmt:
                decls.append((kind, stmt))
    return decls
tot, tot_any, kinds = collections.Counter(), collections.Counter(), collections.Counter()
rows = []
for h in heads:
    t = read(h); c = collections.Counter()
    for kind, d in interface_decls(t):
        for name, rx in TYPES:
            n = len(re.findall(rx, d)); c[name] += n; kinds[(kind, name)] += n
    for name, rx in TYPES: tot_any[name] += len(re.findall(rx, strip_comments(t)))
    tot.update(c); rows.append((h, c))
names = [n for n, _ in TYPES]
print(f'  {len(heads)} headers. Per type (interface / anywhere in those headers, comments excluded):')
for n in names: print(f'    {n:12s} {tot[n]:4d} / {tot_any[n]:4d}'
                      f'   [prop {kinds[("property", n)]}, invokable {kinds[("invokable", n)]},'
                      f' signal {kinds[("signal", n)]}, slot {kinds[("slot", n)]}]')
print(f'    {"ALL":12s} {sum(tot.values()):4d} / {sum(tot_any.values()):4d}')
print('  per header (interface occurrences), columns: ' + ' '.join(names))
for h, c in sorted(rows, key=lambda r: -sum(r[1].values())):
    if sum(c.values()): print(f'    {sum(c.values()):4d}  ' + ' '.join(f'{c[n]}' for n in names) + f'  {h}')

print('\n== 4. Property declarations in .qml views')
pc = {k: collections.Counter() for k in ('property QtObject', 'property var', 'property variant', 'required property')}
rx = {'property QtObject': r'\bproperty\s+QtObject\b', 'property var': r'\bproperty\s+var\b',
      'property variant': r'\bproperty\s+variant\b', 'required property': r'\brequired\s+property\b'}
for p in qml:
    t = '\n'.join(code_lines(read(p)))
    for k in pc: pc[k][p] = len(re.findall(rx[k], t))
for k in pc: print(f'  {k:18s} total {sum(pc[k].values()):4d}   per module: {per_module(pc[k])}')
both = collections.Counter({p: pc['property QtObject'][p] + pc['property var'][p] + pc['property variant'][p] for p in qml})
print('  top files by QtObject+var+variant:')
for k, v in top(both, 10): print(f'    {v:4d}  {k}')

# qmllint / qmlcachegen commands exactly as build.ninja has them
os.chdir(ROOT)
ninja = open(os.path.join(BUILD, 'build.ninja'), encoding='utf-8').read().splitlines()
def command_after(build_re):
    out = {}
    for i, l in enumerate(ninja):
        m = re.match(build_re, l)
        if m:
            for j in range(i + 1, min(i + 4, len(ninja))):
                if ninja[j].startswith('  COMMAND = '): out[m.group(1)] = ninja[j][len('  COMMAND = '):]; break
    return out
lint_cmds = command_after(r'^build src/\S+/CMakeFiles/(\w+)_qmllint_json[ |:]')
CATS = ['alias', 'compiler', 'controls-sanity', 'deferred-property-id', 'deprecated', 'import', 'inheritance-cycle',
        'multiline-strings', 'multiple-attached-objects', 'plugin', 'property', 'required', 'signal', 'type',
        'unqualified', 'unused-imports', 'with']
def run_lint(mod, extra, tag):
    out = os.path.join(TMP, f'{mod}_{tag}.json')
    cmd = re.sub(r'--json \S+', f'--json {out}', lint_cmds[mod]).replace('/qmllint ', '/qmllint ' + extra + ' ', 1)
    subprocess.run(cmd, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try: data = json.load(open(out))
    except Exception: return None
    ws = [(f['filename'], w) for f in data['files'] for w in f['warnings']]
    return ws
print('\n== 5. qmllint (commands of the <module>_qmllint_json targets in build/dev/build.ninja, run by hand)')
print('  module: warnings (type warning/critical) + infos, unique (file,line,col,message) warnings, files with warnings;'
      ' cmake JSON file total for cross-check')
grand = collections.Counter()
for mod in sorted(lint_cmds):
    ws = run_lint(mod, '', 'default')
    if ws is None: print(f'  {mod}: qmllint produced no JSON'); continue
    warn = [(f, w) for f, w in ws if w['type'] != 'info']
    info = [(f, w) for f, w in ws if w['type'] == 'info']
    uniq = {(f, w.get('line'), w.get('column'), w['message']) for f, w in warn}
    try:
        cm = json.load(open(os.path.join(BUILD, f'{mod}_qmllint.json')))
        cm_n = sum(1 for f in cm['files'] for w in f['warnings'] if w['type'] != 'info')
    except Exception: cm_n = 'n/a'
    grand.update(warnings=len(warn), infos=len(info), unique=len(uniq))
    print(f'  {mod:24s} {len(warn):4d} warnings + {len(info):3d} infos, {len(uniq):4d} unique,'
          f' {len({f for f, _ in warn}):2d} files; cmake json {cm_n}')
print(f'  {"ALL":24s} {grand["warnings"]:4d} warnings + {grand["infos"]:3d} infos, {grand["unique"]:4d} unique')
print('  per category (qmllint run once per category with that category at "warning" and every other disabled;'
      ' compiler, controls-sanity, multiple-attached-objects are off by default and NOT in the totals above):')
hdr = ' '.join(f'{m.replace("korvane_", "")[:14]:>14s}' for m in sorted(lint_cmds))
print(f'    {"category":26s} {hdr} {"all":>6s}')
sumdef = collections.Counter()
for cat in CATS:
    extra = ' '.join(f'--{c} {"warning" if c == cat else "disable"}' for c in CATS)
    row = {}
    for mod in sorted(lint_cmds):
        ws = run_lint(mod, extra, 'cat')
        row[mod] = len(ws) if ws is not None else 0
        if cat not in ('compiler', 'controls-sanity', 'multiple-attached-objects', 'multiline-strings', 'unused-imports'):
            sumdef[mod] += row[mod]
    if sum(row.values()):
        print(f'    {cat:26s} ' + ' '.join(f'{row[m]:14d}' for m in sorted(lint_cmds)) + f' {sum(row.values()):6d}')
extra = ' '.join(f'--{c} disable' for c in CATS)
row = {m: len(run_lint(m, extra, 'none') or []) for m in sorted(lint_cmds)}
print(f'    {"(no category: all off)":26s} ' + ' '.join(f'{row[m]:14d}' for m in sorted(lint_cmds)) + f' {sum(row.values()):6d}')
print(f'    {"sum default-on categories":26s} ' + ' '.join(f'{sumdef[m]:14d}' for m in sorted(lint_cmds)) + f' {sum(sumdef.values()):6d}')
# message families of the default run, to show what the categories hold
fam = collections.Counter()
for mod in sorted(lint_cmds):
    for f, w in run_lint(mod, '', 'default') or []:
        if w['type'] == 'info': continue
        m = re.sub(r'"[^"]*"|\'[^\']*\'', 'X', w['message']); m = re.sub(r'^\S+ was not found', 'X was not found', m)
        fam[m[:90]] += 1
print('  top message shapes (default run; quoted names -> X):')
for k, v in fam.most_common(12): print(f'    {v:4d}  {k}')

print('\n== 6. qmlcachegen AOT compilation (Qt 6.4.2 has no aot statistics; by-hand qmlcachegen with'
      ' QT_LOGGING_RULES=qt.qml.compiler.aot.debug=true, same arguments as build.ninja, -o to a temp file)')
cache_cmds = command_after(r'^build (src/\S+/\.rcc/qmlcache/\S+_qml\.cpp)[ |:]')
per_mod = collections.defaultdict(collections.Counter); per_file = {}; reasons = collections.Counter()
for out_cpp, cmd in sorted(cache_cmds.items()):
    qfile = cmd.split()[-1]
    tmpcpp = os.path.join(TMP, 'aot.cpp')
    cmd2 = re.sub(r' -o \S+', f' -o {tmpcpp}', cmd)
    r = subprocess.run(cmd2, shell=True, capture_output=True, text=True,
                       env=dict(os.environ, QT_LOGGING_RULES='qt.qml.compiler.aot.debug=true'))
    log = r.stderr + r.stdout
    c = collections.Counter()
    c['bindings'] = len(re.findall(r'^qt\.qml\.compiler\.aot: Compiling binding for', log, re.M))
    c['functions'] = len(re.findall(r'^qt\.qml\.compiler\.aot: Compiling function', log, re.M))
    c['compiled'] = len(re.findall(r'^qt\.qml\.compiler\.aot: Generated code:', log, re.M))
    c['failed'] = len(re.findall(r'^qt\.qml\.compiler\.aot: Compilation failed', log, re.M))
    try: gen = open(tmpcpp).read()
    except Exception: gen = ''
    c['in_cpp'] = len(re.findall(r'\{ \d+, QMetaType::fromType<.*>\(\), \{[^}]*\}, *$', gen, re.M))
    for m in re.finditer(r'^qt\.qml\.compiler\.aot: Compilation failed: "[^"]*?:\d+:\d+: \w+: (.*)"$', log, re.M):
        s = re.sub(r'\(component in [^)]*\)(::\w+)?', 'C', m.group(1))
        s = re.sub(r'\b(binding on|for name|load property|of|from|have a property|property type|found for|wrapper type)\s+[\w.:<>*]+', r'\1 X', s)
        reasons[s[:90]] += 1
    rel = os.path.relpath(qfile, ROOT); per_file[rel] = c; per_mod[module_of(rel)].update(c)
print('  module                    bindings functions  total compiled failed  share  (compiled entries in generated .cpp)')
allc = collections.Counter()
for m in sorted(per_mod):
    c = per_mod[m]; allc.update(c); tt = c['bindings'] + c['functions']
    print(f'  {m:24s} {c["bindings"]:8d} {c["functions"]:9d} {tt:6d} {c["compiled"]:8d} {c["failed"]:6d} {100*c["compiled"]/max(tt,1):5.1f}%  ({c["in_cpp"]})')
tt = allc['bindings'] + allc['functions']
print(f'  {"ALL":24s} {allc["bindings"]:8d} {allc["functions"]:9d} {tt:6d} {allc["compiled"]:8d} {allc["failed"]:6d} {100*allc["compiled"]/max(tt,1):5.1f}%  ({allc["in_cpp"]})')
print('  files with most failures (failed/total):')
for f, c in sorted(per_file.items(), key=lambda kv: -kv[1]['failed'])[:12]:
    print(f'    {c["failed"]:4d}/{c["bindings"]+c["functions"]:<4d} {f}')
print('  top failure reasons:')
for k, v in reasons.most_common(10): print(f'    {v:4d}  {k}')

os.chdir(SRCROOT)
print('\n== 7. Hand-written guards, failure-text matching, JSON route arguments')
def grep_count(rx, paths, code_only=True):
    n, files = 0, collections.Counter()
    for p in paths:
        t = read(p); t = strip_comments(t) if code_only else t
        k = len(re.findall(rx, t)); n += k; files[p] += k
    return n, files
src_cpp = sorted(glob.glob('src/**/*.cpp', recursive=True) + glob.glob('src/**/*.h', recursive=True))
scr_cpp = [p for p in src_cpp if p.startswith('src/screens/')]
items = [
    ('QPointer<T> self(this)', r'QPointer<[^>]*>\s+self\s*\(\s*this\s*\)', src_cpp),
    ('QPointer<T> any-name(this) / = this', r'QPointer<[^>]*>\s+\w+\s*(?:\(\s*this\s*\)|\{\s*this\s*\}|=\s*this\b)', src_cpp),
    ('failureText( (all, incl. decl+def)', r'\bfailureText\s*\(', src_cpp),
    ('friendlyErrorMessage( (all, incl. decl+def)', r'\bfriendlyErrorMessage\s*\(', src_cpp),
    ('withoutExceptionPrefix( (all)', r'\bwithoutExceptionPrefix\s*\(', src_cpp),
    ('"...Exception" string literals in code', r'u?"\w*Exception"', src_cpp),
    ('marker strings in friendly_error kRules', r'u"[^"]*"', ['src/utils/friendly_error.cpp']),
    ('contains(...Exception / Failed to ...) text searches', r'contains\(\s*(?:QStringLiteral\(|u)?"(?:\w*Exception|Failed to)', src_cpp),
    ('QString::fromStdString( in src/screens', r'QString::fromStdString\s*\(', scr_cpp),
    ('.dump() / ->dump() in src/screens', r'(?:\.|->)dump\s*\(', scr_cpp),
    ('QString::fromStdString(<x>.dump()) in src/screens', r'QString::fromStdString\s*\([^;]*?(?:\.|->)dump\s*\(\s*\)\s*\)', scr_cpp),
]
for title, rx, paths in items:
    n, files = grep_count(rx, paths)
    where = ', '.join(f'{os.path.relpath(k, "src")} {v}' for k, v in files.most_common() if v)
    print(f'  {n:4d}  {title}' + (f'   [{where}]' if where else ''))
PY
