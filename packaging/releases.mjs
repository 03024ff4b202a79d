// The release history of the desktop metadata and of the Debian package, read from the
// change log the program itself shows (web/src/updates/changelog.ts, split the way the
// change-log page splits it), so that the three can never disagree.
//
//   node packaging/releases.mjs metainfo TEMPLATE OUT    TEMPLATE's @RELEASES@ line -> <releases>
//   node packaging/releases.mjs debian-changelog OUT MAINTAINER
//                                                        the package's changelog (uncompressed),
//                                                        signed by MAINTAINER ("Name <address>")
//   node packaging/releases.mjs manpage IN OUT           IN's .TH line given the newest
//                                                        release's date and version
//   node packaging/releases.mjs version                  prints the program's version
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const web = path.join(repo, 'web');

// The two modules import nothing, so a plain transpile gives their values.
export async function loadWebModule(file) {
  const ts = createRequire(path.join(web, 'package.json'))('typescript');
  const source = fs.readFileSync(path.join(web, file), 'utf8');
  const { outputText } = ts.transpileModule(source, {
    compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
  });
  return import(`data:text/javascript;base64,${Buffer.from(outputText).toString('base64')}`);
}

function fail(message) {
  throw new Error(`change log: ${message}`);
}

/** [{version, date: 'YYYY-MM-DD', changes: [plain text]}], newest first, checked. */
export async function readReleases() {
  const changelog = await loadWebModule('src/updates/changelog.ts');
  const { APP_VERSION } = await loadWebModule('src/updates/version.ts');
  const plain = (text) => changelog.renderInlineMarkdown(text).map((piece) => piece.text).join('');
  const releases = changelog.changelogSections(changelog.CHANGELOG_MARKDOWN).map((blocks) => {
    const heading = blocks.find((b) => b.kind === 'heading' && b.level === 1);
    if (!heading || !/^\d+(\.\d+)*$/.test(heading.text)) fail(`a section without a version: ${JSON.stringify(blocks[0])}`);
    const version = heading.text;
    const dated = blocks
      .filter((b) => b.kind === 'paragraph')
      .map((b) => /Data aktualizacji: (\d{2})\.(\d{2})\.(\d{4})/.exec(b.text))
      .find(Boolean);
    if (!dated) fail(`${version} has no date line`);
    const [, day, month, year] = dated;
    const date = `${year}-${month}-${day}`;
    const when = new Date(`${date}T00:00:00Z`);
    if (Number.isNaN(when.getTime()) || when.toISOString().slice(0, 10) !== date) fail(`${version}: no such day ${dated[0]}`);
    const changes = blocks.filter((b) => b.kind === 'list').flatMap((b) => b.items.map(plain));
    if (changes.length === 0) fail(`${version} lists no change`);
    return { version, date, changes };
  });
  if (releases.length === 0) fail('no release');
  if (releases[0].version !== APP_VERSION) {
    fail(`the newest release is ${releases[0].version}, the program's version ${APP_VERSION}`);
  }
  for (let i = 1; i < releases.length; i++) {
    const [newer, older] = [releases[i - 1], releases[i]];
    if (compareVersions(newer.version, older.version) <= 0 || newer.date < older.date) {
      fail(`${newer.version} (${newer.date}) is not newer than the release below it, ${older.version} (${older.date})`);
    }
  }
  return releases;
}

function compareVersions(a, b) {
  const [x, y] = [a.split('.').map(Number), b.split('.').map(Number)];
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    const d = (x[i] ?? 0) - (y[i] ?? 0);
    if (d !== 0) return d;
  }
  return 0;
}

const escapeXml = (text) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

export function metainfoReleases(releases) {
  const lines = ['  <releases>'];
  for (const { version, date, changes } of releases) {
    lines.push(`    <release version="${version}" date="${date}">`, '      <description>', '        <ul>');
    for (const change of changes) lines.push(`          <li>${escapeXml(change)}</li>`);
    lines.push('        </ul>', '      </description>', '    </release>');
  }
  lines.push('  </releases>');
  return lines.join('\n');
}

// Debian's changelog: "  * " items wrapped below 80 columns, the date in RFC 5322 form.
function wrap(text, first, rest, width = 79) {
  const lines = [];
  let line = null;
  for (const word of text.split(/\s+/)) {
    if (line === null) line = first + word;
    else if (line.length + 1 + word.length > width) {
      lines.push(line);
      line = rest + word;
    } else line += ` ${word}`;
  }
  lines.push(line);
  return lines.join('\n');
}

function rfc5322(date) {
  const d = new Date(`${date}T12:00:00Z`);
  const days = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
  const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  const dd = String(d.getUTCDate()).padStart(2, '0');
  return `${days[d.getUTCDay()]}, ${dd} ${months[d.getUTCMonth()]} ${d.getUTCFullYear()} 12:00:00 +0000`;
}

export function debianChangelog(releases, maintainer) {
  return releases
    .map(({ version, date, changes }) =>
      [
        `kestavo (${version}) unstable; urgency=medium`,
        '',
        ...changes.map((c) => wrap(c, '  * ', '    ')),
        '',
        ` -- ${maintainer}  ${rfc5322(date)}`,
        '',
      ].join('\n'),
    )
    .join('\n');
}

// The title line names the program's version and the date it came out, so the page an
// installed copy shows says which version it describes.
export function manPage(source, { version, date }) {
  const title = /^\.TH KESTAVO 1 "[^"]*" "[^"]*" "([^"]*)"$/m;
  if (!title.test(source)) fail('the manual page has no .TH KESTAVO 1 line');
  return source.replace(title, (_line, section) => `.TH KESTAVO 1 "${date}" "Kestavo ${version}" "${section}"`);
}

async function main([command, ...args]) {
  const releases = await readReleases();
  if (command === 'version') {
    process.stdout.write(`${releases[0].version}\n`);
  } else if (command === 'metainfo' && args.length === 2) {
    const template = fs.readFileSync(args[0], 'utf8');
    if (!/^@RELEASES@$/m.test(template)) fail(`${args[0]} has no @RELEASES@ line`);
    fs.writeFileSync(args[1], template.replace(/^@RELEASES@$/m, () => metainfoReleases(releases)));
  } else if (command === 'manpage' && args.length === 2) {
    fs.writeFileSync(args[1], manPage(fs.readFileSync(args[0], 'utf8'), releases[0]));
  } else if (command === 'debian-changelog' && args.length === 2) {
    if (!/^[^<>@\n]*\S <[^<>@\s]+@[^<>@\s]+>$/.test(args[1])) fail(`the maintainer must read "Name <address>": ${args[1]}`);
    fs.writeFileSync(args[0], debianChangelog(releases, args[1]));
  } else {
    throw new Error('usage: releases.mjs metainfo TEMPLATE OUT | debian-changelog OUT MAINTAINER | manpage IN OUT | version');
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2)).catch((error) => {
    console.error(error.message);
    process.exit(1);
  });
}
