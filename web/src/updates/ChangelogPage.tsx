import type { ReactNode } from 'react';
import { CHANGELOG_MARKDOWN, changelogSections, renderInlineMarkdown, type ChangelogBlock } from './changelog';

const HEADING_SIZE = ['text-2xl', 'text-lg', 'text-base', 'text-base', 'text-base', 'text-base'];

function Inline({ text }: { text: string }) {
  return (
    <>
      {renderInlineMarkdown(text).map((piece, i) => {
        if (piece.kind === 'strong') return <strong key={i}>{piece.text}</strong>;
        if (piece.kind === 'code') return <code key={i} className="rounded bg-black/20 px-1.5 py-0.5 text-sm">{piece.text}</code>;
        return <span key={i}>{piece.text}</span>;
      })}
    </>
  );
}

function Block({ block }: { block: ChangelogBlock }): ReactNode {
  if (block.kind === 'heading') {
    const Heading = `h${block.level}` as 'h1';
    return (
      <Heading className={`${HEADING_SIZE[block.level - 1]} font-extrabold`} style={{ color: 'var(--accent)' }}>
        <Inline text={block.text} />
      </Heading>
    );
  }
  if (block.kind === 'list') {
    return (
      <ul className="list-disc space-y-2 pl-6">
        {block.items.map((item, i) => (
          <li key={i}>
            <Inline text={item} />
          </li>
        ))}
      </ul>
    );
  }
  return (
    <p className="text-sm leading-6">
      <Inline text={block.text} />
    </p>
  );
}

const SECTIONS = changelogSections(CHANGELOG_MARKDOWN);

export function ChangelogPage() {
  return (
    // The page holds nothing else that takes the focus: it does, so keys scroll it.
    <div className="mx-auto max-w-4xl space-y-5 px-1 pb-8" tabIndex={0} role="region" aria-label="Dziennik zmian">
      <div>
        <h2 className="text-2xl font-extrabold">Dziennik zmian</h2>
        <p className="mt-1 text-sm" style={{ color: 'var(--muted)' }}>
          Historia aktualizacji aplikacji Kestavo.
        </p>
      </div>
      <div className="space-y-4">
        {SECTIONS.map((blocks, i) => (
          <article key={i} className="card space-y-4 p-5">
            {blocks.map((block, j) => (
              <Block key={j} block={block} />
            ))}
          </article>
        ))}
      </div>
    </div>
  );
}
