import subprocess, os, sys
os.chdir('the checkout')
files = subprocess.check_output(['git','ls-files'], text=True).split()
M = {}  # old -> new ("" = deleted/merged, note)
NOTE = {}
def stem(p): return os.path.splitext(os.path.basename(p))[0]
groups = {
 'engine/files':   ['bas_quadword','kernelhandles','kernelio','posixfiles','filenames','filestamp'],
 'engine/blocks':  ['blockcut','blockreader','blockindex','blockwalk','externalchange','progressthrottle'],
 'engine/save':    ['filerebuild','filereplace','inplacesave','savejournal','savenames'],
}
for f in files:
    d, b = os.path.dirname(f), os.path.basename(f); s = stem(f)
    new = None
    if f.startswith(('tests/','bench/','fuzz/','resources/','docs/','scripts/','cmake/','.ci/')) or '/' not in f:
        continue
    if d == 'platform' or d in ('platform/core','platform/rtf','platform/widgets','buttoncontrol','preview','app'): new = f
    elif d == 'fileengine/core':
        if b == 'CMakeLists.txt': new = 'engine/files/CMakeLists.txt'; NOTE[f]='split: one add_library per engine sub-folder (see 1.3)'
        for g, ss in groups.items():
            if s in ss: new = f'{g}/{b}'
    elif d == 'search/core':
        if b == 'CMakeLists.txt': new='engine/search/CMakeLists.txt'; NOTE[f]='findfiles_core part goes to engine/findfiles/CMakeLists.txt'
        elif s in ('findfilesstart','namepattern','folderwalk','foundlist'): new = 'engine/findfiles/'+b
        else: new = 'engine/search/'+b
    elif d == 'textops/core': new = 'engine/text/'+b
    elif d == 'printing/core': new = 'engine/print/'+b
    elif d == 'startup/core': new = 'engine/settings/'+b
    elif d == 'tools/core': new = 'engine/tools/'+b
    elif d == 'editor/core': new = 'engine/layout/'+b
    elif d == 'dialogs/core':
        if s == 'patterncodes': new = 'engine/search/'+b
        elif b == 'CMakeLists.txt': new = ''; NOTE[f]='merged into engine/layout and engine/search CMakeLists'
        else: new = 'engine/layout/'+b
    elif d == 'state':
        new = 'engine/session/'+b
    elif d == 'dialogs':
        if s == 'twips': new = 'platform/widgets/screentwips'+os.path.splitext(b)[1]; NOTE[f]='merged with editor/twips (item 5)'
        else: new = 'ui/dialogs/'+b
    elif d == 'editor':
        if s == 'editorcommands': new=''; NOTE[f]='removed: replaced by ui/mainwindow/actioncollection + ui/mainwindow/upcalls.h (items 2,3)'
        elif s == 'twips': new = 'platform/widgets/screentwips'+os.path.splitext(b)[1]; NOTE[f]='merged with dialogs/twips (item 5)'
        elif s == 'fontdialogs': new = 'ui/dialogs/'+b
        elif s == 'formatcommands': new = 'commands/text/'+b; NOTE[f]='its Connect call leaves FEdit::Form_Load for app/actions'
        elif s == 'shellcommand': new = 'platform/core/'+b; NOTE[f]='Qt Core only (QProcess): an OS stand-in, the classic Shell'
        elif s == 'commandkeys': new = 'ui/mainwindow/'+b; NOTE[f]='keeps the key tables; each key runs an action (item 2)'
        else: new = 'ui/mainwindow/'+b
    elif d == 'tools':
        if s == 'toolcommands': new = 'commands/tools/'+b
        elif b == 'CMakeLists.txt': new = 'ui/tools/CMakeLists.txt'; NOTE[f]='help-page copy stays with it'
        else: new = 'ui/tools/'+b
    elif d == 'fileengine':
        if s == 'newexit': new = '*split*'; NOTE[f]='New -> commands/files/newfile.*; temp names -> commands/files/tempnames.*; ExitProgram/QueryUnload/Connect -> app/exit.*'
        elif b == 'CMakeLists.txt': new = 'commands/files/CMakeLists.txt'
        else: new = 'commands/files/'+b
    elif d == 'search':
        new = 'commands/search/'+b
    elif d == 'textops':
        new = 'commands/text/'+b
    elif d == 'printing':
        if s in ('printengine','previewhandoff','printwait'): new = 'commands/print/'+b
        elif s == 'documentsource': new = 'engine/print/'+b; NOTE[f]='Qt Core only (ByteSource over cKernelIO)'
        elif b == 'CMakeLists.txt': new = 'ui/print/CMakeLists.txt'; NOTE[f]='printing_metrics library + dialogs; engine part to engine/print, commands part to commands/print'
        else: new = 'ui/print/'+b
        if s == 'prints': NOTE[f]='calls the engine through PrintRequests (item 3), hands PrintSettings by value (item 5)'
    elif d == 'startup':
        new = ''; NOTE[f]='folder gone: only add_subdirectory(core) and a link line'
    if new is None: print('UNMAPPED', f, file=sys.stderr); continue
    M[f] = new
if __name__ == '__main__':
    with open('docs/plans/layout-moves.tsv','w') as o:
        o.write('# old\tnew\tnote  (new "" = removed/merged; "*split*" = see note)\n')
        for f in sorted(M): o.write(f'{f}\t{M[f]}\t{NOTE.get(f,"")}\n')
    import collections
    by = collections.defaultdict(list)
    for f in sorted(M): by[os.path.dirname(f)].append(f)
    for d in by:
        print(f'\n**{d}/**\n')
        print('| now | new | note |\n|---|---|---|')
        for f in by[d]:
            n = M[f]; print(f'| `{f}` | {"`"+n+"`" if n and n!="*split*" else ("(split)" if n else "(removed)")} | {NOTE.get(f,"") if n!=f else "stays"} |')

def compact():
    import collections
    out = []
    by = collections.defaultdict(lambda: collections.defaultdict(list))
    for f in sorted(M):
        n = M[f]
        key = os.path.dirname(n) if n and n != '*split*' else ('(removed/merged)' if n == '' else '(split)')
        by[os.path.dirname(f)][key].append(f)
    for d in sorted(by):
        out.append(f'- `{d}/`')
        for nd, fs in by[d].items():
            names = collections.OrderedDict()
            for f in fs:
                s, e = os.path.splitext(os.path.basename(f))
                names.setdefault(s, []).append(e)
            txt = ', '.join(s + (('.{' + ','.join(x.lstrip('.') for x in es) + '}') if len(es) > 1 else es[0]) for s, es in names.items())
            same = all(M[f] == f for f in fs)
            arrow = 'stay' if same else (f'-> `{nd}/`' if not nd.startswith('(') else nd)
            notes = '; '.join(f'{os.path.basename(f)}: {NOTE[f]}' for f in fs if f in NOTE)
            out.append(f'  - {arrow}: {txt}' + (f'  ({notes})' if notes else ''))
    return '\n'.join(out)
