import { TagChips } from '../tags/TagChips';
import type { taxRowTexts } from './taxViewRules';
import { type Tag } from '../foundation/records';

interface TaxRowBodyProps {
  texts: ReturnType<typeof taxRowTexts>;
  tagNames: readonly string[];
  tags: readonly Tag[];
  headlineClassName: string;
}

/** The text block of one tax entry's row, shared by the tax history and the annual report. */
export function TaxRowBody({ texts, tagNames, tags, headlineClassName }: TaxRowBodyProps) {
  return (
    <div className="min-w-0 flex-1">
      <div className={`${headlineClassName} whitespace-nowrap`}>{texts.headline}</div>
      <div className="text-sm flex flex-wrap items-center gap-x-2 gap-y-1 text-[color:var(--muted)]">
        <span className={texts.descriptionScrolls ? 'scrollable-text history-description-scroll' : 'scrollable-text'}>
          {texts.description}
        </span>
        <TagChips names={tagNames} tags={tags} />
      </div>
      <div className="text-xs text-[color:var(--muted)]">
        {texts.dateLine}
        <span className="amount-negative whitespace-nowrap">{texts.taxText}</span>
      </div>
    </div>
  );
}
