// The Polish locale step of scripts/install-deps.sh against a locale.gen of its own, with
// `locale` and `locale-gen` replaced: the line locale-gen needs is enabled exactly once, and
// locale-gen runs whenever the file changed or the locale is not generated.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const step = new URL('../../scripts/lib/polish-locale.sh', import.meta.url).pathname;

// An excerpt of Debian's own file: every locale listed, commented out.
const debianList = '# pl_PL ISO-8859-2\n# pl_PL.UTF-8 UTF-8\n# pt_BR ISO-8859-1\n';

function runStep({ localeGen, generated }) {
  const dir = mkdtempSync(join(tmpdir(), 'kestavo-locale-'));
  try {
    const file = join(dir, 'locale.gen');
    if (localeGen !== null) writeFileSync(file, localeGen);
    const calls = join(dir, 'locale-gen.calls');
    writeFileSync(join(dir, 'locale'), `#!/bin/sh\nprintf 'C\\nC.utf8\\nPOSIX\\n${generated ? 'pl_PL.utf8\\n' : ''}'\n`);
    writeFileSync(join(dir, 'locale-gen'), `#!/bin/sh\necho run >>'${calls}'\n`);
    chmodSync(join(dir, 'locale'), 0o755);
    chmodSync(join(dir, 'locale-gen'), 0o755);
    execFileSync('bash', ['-euo', 'pipefail', '-c', `SUDO=; . '${step}'; ensure_polish_locale "$1"`, '_', file], {
      env: { ...process.env, PATH: `${dir}:${process.env.PATH}` },
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    return {
      localeGen: readFileSync(file, 'utf8'),
      localeGenRuns: existsSync(calls) ? readFileSync(calls, 'utf8').split('\n').filter(Boolean).length : 0,
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const cases = [
  {
    name: 'a commented-out line is enabled in place',
    localeGen: debianList,
    generated: false,
    after: '# pl_PL ISO-8859-2\npl_PL.UTF-8 UTF-8\n# pt_BR ISO-8859-1\n',
    localeGenRuns: 1,
  },
  {
    name: 'the locale generated (by localedef) but not enabled is enabled and generated again',
    localeGen: debianList,
    generated: true,
    after: '# pl_PL ISO-8859-2\npl_PL.UTF-8 UTF-8\n# pt_BR ISO-8859-1\n',
    localeGenRuns: 1,
  },
  {
    name: 'a line commented without a space is enabled in place',
    localeGen: 'en_US.UTF-8 UTF-8\n#pl_PL.UTF-8 UTF-8\n',
    generated: false,
    after: 'en_US.UTF-8 UTF-8\npl_PL.UTF-8 UTF-8\n',
    localeGenRuns: 1,
  },
  {
    name: 'an enabled and generated locale changes nothing',
    localeGen: 'en_US.UTF-8 UTF-8\n  pl_PL.UTF-8   UTF-8\n',
    generated: true,
    after: 'en_US.UTF-8 UTF-8\n  pl_PL.UTF-8   UTF-8\n',
    localeGenRuns: 0,
  },
  {
    name: 'an enabled locale that is not generated is generated',
    localeGen: 'pl_PL.UTF-8 UTF-8\n',
    generated: false,
    after: 'pl_PL.UTF-8 UTF-8\n',
    localeGenRuns: 1,
  },
  {
    name: 'a missing line is added once, after a last line without its newline',
    localeGen: '# pl_PL ISO-8859-2\n# a note naming pl_PL.UTF-8 UTF-8 in passing',
    generated: true,
    after: '# pl_PL ISO-8859-2\n# a note naming pl_PL.UTF-8 UTF-8 in passing\npl_PL.UTF-8 UTF-8\n',
    localeGenRuns: 1,
  },
  {
    name: 'a missing file is made with the line',
    localeGen: null,
    generated: false,
    after: 'pl_PL.UTF-8 UTF-8\n',
    localeGenRuns: 1,
  },
];

for (const c of cases) {
  test(c.name, () => {
    const first = runStep(c);
    assert.equal(first.localeGen, c.after);
    assert.equal(first.localeGenRuns, c.localeGenRuns);
    // A second run finds the line enabled and the locale generated: nothing more.
    const second = runStep({ localeGen: first.localeGen, generated: true });
    assert.equal(second.localeGen, c.after);
    assert.equal(second.localeGenRuns, 0);
  });
}
