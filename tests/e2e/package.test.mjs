// The program as a user installs it: what `cmake --install` puts on a system, and the
// Debian package made from the tests' own build, unpacked into a throw-away root (nothing
// is installed on this machine) and started there on a fresh profile.
import assert from 'node:assert/strict';
import { execFile, execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

import { loadWebModule } from '../../packaging/releases.mjs';
import { APP_ID, buildDir, ensureDisplay, repoRoot, startApp, useProfile, waitFor } from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 120_000 };
const ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512];
const run = (cmd, args, options = {}) => execFileSync(cmd, args, { encoding: 'utf8', ...options });

// What lintian may still say, and why it stays: clang on this C library cannot fortify the
// printf family (no __builtin_va_arg_pack), which the g++ release build does; the stored web
// files are compressed, so some run of their bytes may read as a misspelt word.
const EXPECTED_LINTIAN_TAGS = new Set([
  'hardening-no-fortify-functions',
  'spelling-error-in-binary',
]);

// The one note newer appstreamcli versions (Debian 13's 1.0) give the metadata: it names no
// home page, as the maker publishes none the program could name (the download page is a build
// setting, empty by default). Older ones (Debian 12's 0.16) do not ask for it.
const NO_HOMEPAGE = /^W: pl\.kestavo\.app:~: url-homepage-missing$/;

// appstreamcli's errors and warnings on a metainfo file, the missing home page aside; with
// whether that one was among them.
function appstreamFaults(metainfo) {
  const result = spawnSync('appstreamcli', ['validate', '--no-net', metainfo], { encoding: 'utf8' });
  const said = result.stdout + result.stderr;
  const lines = said.split('\n').map((l) => l.trim()).filter((l) => /^[EW]: /.test(l));
  const noHomepage = lines.some((l) => NO_HOMEPAGE.test(l));
  const faults = lines.filter((l) => !NO_HOMEPAGE.test(l));
  // Exit status 3: validation failed on warnings alone.
  if (result.status !== 0 && !(noHomepage && faults.length === 0 && result.status === 3)) {
    faults.push(`appstreamcli exited with ${result.status}: ${said}`);
  }
  return { faults, noHomepage, said };
}

// The maintainer the build was configured with (scripts/package.sh reads the same).
function buildMaintainer() {
  const cache = fs.readFileSync(path.join(buildDir(), 'CMakeCache.txt'), 'utf8');
  return /^KESTAVO_MAINTAINER:STRING=(.*)$/m.exec(cache)[1];
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kestavo-package-'));
after(() => fs.rmSync(scratch, { recursive: true, force: true }));

// The change log as the program shows it: each version heading and its date line.
async function changeLogReleases() {
  const { CHANGELOG_MARKDOWN } = await loadWebModule('src/updates/changelog.ts');
  return [...CHANGELOG_MARKDOWN.matchAll(/^# (\S+)\n\n`Data aktualizacji: (\d\d)\.(\d\d)\.(\d{4})`$/gm)]
    .map(([, version, day, month, year]) => ({ version, date: `${year}-${month}-${day}` }));
}

function desktopEntry(file) {
  const fields = {};
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const m = /^([A-Za-z]+(?:\[[a-z_A-Z]+\])?)=(.*)$/.exec(line);
    if (m) fields[m[1]] = m[2];
  }
  return fields;
}

// Width and height from a PNG's header; null when the file is no PNG.
function pngSize(file) {
  const head = Buffer.alloc(24);
  const fd = fs.openSync(file, 'r');
  fs.readSync(fd, head, 0, 24, 0);
  fs.closeSync(fd);
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (!head.subarray(0, 8).equals(signature) || head.toString('latin1', 12, 16) !== 'IHDR') return null;
  return [head.readUInt32BE(16), head.readUInt32BE(20)];
}

function filesUnder(dir) {
  return fs.readdirSync(dir, { recursive: true }).map(String).filter((f) => fs.statSync(path.join(dir, f)).isFile()).sort();
}

describe('installed files', () => {
  test('desktop entry and metadata validate, icons are PNGs of their size, releases follow the change log', T, async () => {
    const prefix = path.join(scratch, 'prefix');
    run('cmake', ['--install', buildDir(), '--prefix', prefix]);
    const share = path.join(prefix, 'share');

    assert.deepEqual(filesUnder(path.join(prefix, 'bin')), ['kestavo'], 'the test build is never installed');

    const desktop = path.join(share, 'applications', `${APP_ID}.desktop`);
    const validation = spawnSync('desktop-file-validate', [desktop], { encoding: 'utf8' });
    assert.equal(validation.status, 0, validation.stdout + validation.stderr);
    assert.equal((validation.stdout + validation.stderr).trim(), '', 'no warning or hint');
    const entry = desktopEntry(desktop);
    assert.equal(entry.Exec, 'kestavo');
    assert.equal(entry.Icon, APP_ID);

    const metainfo = path.join(share, 'metainfo', `${APP_ID}.metainfo.xml`);
    const appstream = appstreamFaults(metainfo);
    assert.deepEqual(appstream.faults, [], appstream.said);

    const xml = fs.readFileSync(metainfo, 'utf8');
    const releases = [...xml.matchAll(/<release version="([^"]+)" date="([^"]+)"/g)]
      .map(([, version, date]) => ({ version, date }));
    const shown = await changeLogReleases();
    assert.ok(shown.length >= 2, 'the change log lists its versions');
    assert.deepEqual(releases, shown);

    const icons = path.join(share, 'icons', 'hicolor');
    const found = filesUnder(icons);
    assert.deepEqual(found, [
      ...ICON_SIZES.map((n) => `${n}x${n}/apps/${APP_ID}.png`),
      `scalable/apps/${APP_ID}.svg`,
    ].sort());
    for (const n of ICON_SIZES) {
      assert.deepEqual(pngSize(path.join(icons, `${n}x${n}/apps/${APP_ID}.png`)), [n, n], `${n} px icon`);
    }
    const svg = fs.readFileSync(path.join(icons, `scalable/apps/${APP_ID}.svg`), 'utf8');
    assert.match(svg, /^<svg[^>]* viewBox="0 0 512 512"/);
    assert.doesNotMatch(svg, /<text\b|font-family/, 'the logo draws without a font');
  });
});

describe('Debian package', () => {
  let deb;
  let lintian;

  before(() => {
    const out = run('bash', [path.join(repoRoot, 'scripts', 'package.sh'), buildDir(), scratch]);
    deb = out.trim().split('\n').pop();
    // It takes a while: it runs beside the start of the program.
    lintian = promisify(execFile)('lintian', ['--display-info', '--pedantic', '--display-level', '+classification', deb], { encoding: 'utf8' })
      .catch((error) => error);
  });

  test('carries the program version, its run-time dependencies and no maintainer scripts', T, async () => {
    const field = (name) => run('dpkg-deb', ['--field', deb, name]).trim();
    const { APP_VERSION } = await loadWebModule('src/updates/version.ts');
    assert.equal(path.basename(deb), `kestavo_${APP_VERSION}_${field('Architecture')}.deb`);
    assert.equal(field('Version'), APP_VERSION);
    assert.equal(field('Section'), 'misc');
    assert.equal(field('Maintainer'), buildMaintainer());
    assert.match(field('Maintainer'), /^Orvanta <[^<>@\s]+@[^<>@\s]+\.invalid>$/, 'the default: a name and an address no mail reaches');
    const depends = field('Depends').split(/,\s*/);
    // Linked (found by dpkg-shlibdeps) and opened at run time (named by the script). Debian 13
    // names some libraries with the t64 suffix of its 64-bit time change (libgtk-3-0t64, which
    // provides libgtk-3-0); dpkg-shlibdeps takes the names the system's libraries give.
    for (const name of ['libgtk-3-0', 'libsoup-3.0-0', 'libc6', 'libwebkit2gtk-4.1-0']) {
      assert.ok(depends.some((d) => d.startsWith(`${name} (>= `) || d.startsWith(`${name}t64 (>= `)),
        `${name} in ${depends.join(', ')}`);
    }
    // Nothing runs on install, upgrade or removal, so nothing can touch a user's data.
    const control = path.join(scratch, 'control');
    run('dpkg-deb', ['--control', deb, control]);
    assert.deepEqual(fs.readdirSync(control).sort(), ['control', 'md5sums']);

    const listing = run('dpkg-deb', ['--contents', deb]).trim().split('\n');
    for (const line of listing) {
      const [mode, owner] = line.split(/\s+/);
      assert.equal(owner, 'root/root', line);
      const expected = mode.startsWith('d') ? 'drwxr-xr-x' : line.endsWith(' ./usr/bin/kestavo') ? '-rwxr-xr-x' : '-rw-r--r--';
      assert.equal(mode, expected, line);
    }
    const paths = listing.map((line) => line.split(/\s+/).pop());
    for (const doc of ['copyright', 'changelog.gz']) assert.ok(paths.includes(`./usr/share/doc/kestavo/${doc}`), doc);
    assert.ok(paths.includes('./usr/share/man/man1/kestavo.1.gz'), 'the manual page');
    assert.ok(!paths.some((p) => p.includes('automation')), 'no test build');
  });

  test('holds exactly what `cmake --install --strip` lays out, and leaves the build\'s install manifest alone', T, async () => {
    // The package's staging install ran after the plain install above: the manifest still
    // lists that install, the one a user removes with `xargs rm < install_manifest.txt`.
    const manifest = fs.readFileSync(path.join(buildDir(), 'install_manifest.txt'), 'utf8').trim().split('\n');
    assert.ok(manifest.length > 0 && manifest.every((f) => f.startsWith(path.join(scratch, 'prefix') + path.sep)),
      manifest.join('\n'));

    const prefix = path.join(scratch, 'stripped');
    run('cmake', ['--install', buildDir(), '--prefix', prefix, '--strip']);
    const installed = filesUnder(prefix);
    const packaged = run('dpkg-deb', ['--contents', deb]).trim().split('\n')
      .filter((line) => !line.startsWith('d'))
      .map((line) => line.split(/\s+/).pop().replace(/^\.\/usr\//, ''))
      .sort();
    assert.deepEqual(installed, packaged);
    for (const file of ['share/man/man1/kestavo.1.gz', 'share/doc/kestavo/copyright', 'share/doc/kestavo/changelog.gz']) {
      assert.ok(installed.includes(file), file);
    }

    // The manual page names the version and the day it came out.
    const { APP_VERSION } = await loadWebModule('src/updates/version.ts');
    const [newest] = await changeLogReleases();
    const page = zlib.gunzipSync(fs.readFileSync(path.join(prefix, 'share/man/man1/kestavo.1.gz'))).toString();
    assert.equal(page.split('\n')[0], `.TH KESTAVO 1 "${newest.date}" "Kestavo ${APP_VERSION}" "User Commands"`);
    assert.match(fs.readFileSync(path.join(prefix, 'share/doc/kestavo/copyright'), 'utf8'), /^Kestavo\n/);

    // Stripped of symbols and of the compiler's notes, as Debian strips its programs.
    const sections = run('readelf', ['--section-headers', '--wide', path.join(prefix, 'bin', 'kestavo')]);
    for (const name of ['.symtab', '.debug_info', '.comment', '.note']) {
      assert.doesNotMatch(sections, new RegExp(`\\s${name.replace('.', '\\.')}\\s`), name);
    }
  });

  test('unpacked into an empty root, opens its window on a fresh profile and runs the page', T, async (t) => {
    const root = path.join(scratch, 'root');
    run('dpkg-deb', ['-x', deb, root]);

    // The package's change log lists the versions of the one the program shows.
    const changelog = zlib.gunzipSync(fs.readFileSync(path.join(root, 'usr/share/doc/kestavo/changelog.gz'))).toString();
    const versions = (await changeLogReleases()).map((r) => r.version);
    assert.deepEqual([...changelog.matchAll(/^kestavo \(([^)]+)\)/gm)].map((m) => m[1]), versions);
    // Each signed by the package's maintainer.
    const signed = [...changelog.matchAll(/^ -- (.*?)  \w{3}, \d\d \w{3} \d{4} /gm)].map((m) => m[1]);
    assert.deepEqual(signed, versions.map(() => buildMaintainer()));

    const profile = useProfile(t);
    assert.ok(!fs.existsSync(profile.appDataFolder));
    const proc = startApp({ profile, binary: path.join(root, 'usr/bin/kestavo') });
    await proc.waitForWindow({ timeoutMs: 30_000 });
    assert.equal(proc.windowTitle(), 'Kestavo');
    const entry = desktopEntry(path.join(root, `usr/share/applications/${APP_ID}.desktop`));
    assert.equal(proc.windowClass(), entry.StartupWMClass);

    // The page's start wrote the list of budgets into the new profile's local storage.
    const storage = path.join(profile.appDataFolder, 'localstorage', 'kestavo_app.localhost_0.localstorage');
    const accounts = await waitFor(() => {
      if (!fs.existsSync(storage)) return null;
      const r = spawnSync('sqlite3', ['-readonly', storage, "SELECT hex(value) FROM ItemTable WHERE key = 'kstv.accounts'"],
        { encoding: 'utf8' });
      return r.status === 0 && r.stdout.trim() !== '' ? r.stdout.trim() : null;
    }, { timeoutMs: 30_000, message: 'kstv.accounts in the local storage' });
    const budgets = JSON.parse(Buffer.from(accounts, 'hex').toString('utf16le'));
    assert.equal(budgets.length, 1);

    assert.ok(proc.closeWindow());
    assert.equal((await proc.exited()).code, 0);
  });

  test('lintian finds nothing beyond what the build cannot change', T, async () => {
    const result = await lintian;
    assert.notEqual(result.code, 'ENOENT', 'lintian is installed (scripts/install-deps.sh --tests)');
    const output = `${result.stdout ?? ''}${result.stderr ?? ''}`;
    // It read the maintainer as a mail contact (its classification lines, "C:", say so).
    assert.ok(output.split('\n').includes(`C: kestavo: mail-contact Maintainer ${buildMaintainer()}`),
      `lintian ran and checked the package: ${output}`);
    const tags = [...output.matchAll(/^[EWIPX]: kestavo: (\S+)/gm)].map((m) => m[1]);
    // lintian runs appstreamcli too, which fails on its one warning where it asks for a home page.
    const unpacked = path.join(scratch, 'lintian');
    run('dpkg-deb', ['-x', deb, unpacked]);
    const appstream = appstreamFaults(path.join(unpacked, `usr/share/metainfo/${APP_ID}.metainfo.xml`));
    const accepted = (tag) => EXPECTED_LINTIAN_TAGS.has(tag)
      || (tag === 'appstream-metadata-validation-failed' && appstream.noHomepage && appstream.faults.length === 0);
    assert.deepEqual(tags.filter((tag) => !accepted(tag)), [], output);
  });
});
