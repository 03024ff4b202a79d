import { describe, expect, it } from 'vitest';
import { APP_VERSION } from './version';
import { CHANGELOG_MARKDOWN, changelogSections, renderInlineMarkdown } from './changelog';

describe('the built-in change log', () => {
  it('is the fixed text of 65 lines and 2,883 characters whose newest version is the app version', () => {
    expect(CHANGELOG_MARKDOWN.split('\n')).toHaveLength(65);
    expect(CHANGELOG_MARKDOWN).toHaveLength(2883);
    expect(CHANGELOG_MARKDOWN.endsWith('\n')).toBe(false);
    expect(CHANGELOG_MARKDOWN.startsWith('## \n\n# 1.6.7\n\n`Data aktualizacji: 02.11.2026`\n\n## Wprowadzone zmiany:\n\n- ')).toBe(true);
    expect(CHANGELOG_MARKDOWN.split('\n')[2]).toBe(`# ${APP_VERSION}`);
  });

  it('gives five version sections, newest first, none from the leading "## " line', () => {
    const sections = changelogSections(CHANGELOG_MARKDOWN);
    expect(sections.map((blocks) => blocks[0])).toEqual(
      ['1.6.7', '1.6.6', '1.6.5', '1.6.4', '1.6.3'].map((text) => ({ kind: 'heading', level: 1, text })),
    );
    const [first] = sections;
    expect(first[1]).toEqual({ kind: 'paragraph', text: '`Data aktualizacji: 02.11.2026`' });
    expect(first[2]).toEqual({ kind: 'heading', level: 2, text: 'Wprowadzone zmiany:' });
    expect(first[3]).toMatchObject({ kind: 'list', items: expect.arrayContaining([expect.stringMatching(/^Dodano opcję "Powiązane wpisy"/)]) });
    expect(sections.map((blocks) => (blocks[3] as { items: string[] }).items.length)).toEqual([2, 4, 1, 10, 12]);
  });

  it.each([
    ['a block not made only of "- " lines is one paragraph', 'x\n\n- a\nb', [{ kind: 'paragraph', text: 'x' }, { kind: 'paragraph', text: '- a\nb' }]],
    ['a heading drops its further lines; deeper levels keep theirs', '### Tytuł\nreszta', [{ kind: 'heading', level: 3, text: 'Tytuł' }]],
    ['blank lines holding spaces separate blocks', 'a\n  \n\n b', [{ kind: 'paragraph', text: 'a' }, { kind: 'paragraph', text: ' b' }]],
  ])('%s', (_name, markdown, blocks) => {
    expect(changelogSections(markdown)).toEqual([blocks]);
  });
});

describe('renderInlineMarkdown', () => {
  it.each([
    ['w zakładce **Tagi**.', [{ kind: 'text', text: 'w zakładce ' }, { kind: 'strong', text: 'Tagi' }, { kind: 'text', text: '.' }]],
    ['**"Budżety"** x', [{ kind: 'strong', text: '"Budżety"' }, { kind: 'text', text: ' x' }]],
    ['`Data aktualizacji: 02.11.2026`', [{ kind: 'code', text: 'Data aktualizacji: 02.11.2026' }]],
    ['<b>nie</b> **', [{ kind: 'text', text: '<b>nie</b> **' }]],
    ['****', [{ kind: 'text', text: '****' }]],
    ['', []],
  ])('%j', (text, pieces) => {
    expect(renderInlineMarkdown(text)).toEqual(pieces);
  });
});
