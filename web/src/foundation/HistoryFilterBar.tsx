import { Dropdown } from './Dropdown';

export interface HistoryTypeOption {
  value: string;
  label: string;
}

export interface HistoryFilterBarProps {
  query: string;
  onQueryChange: (query: string) => void;
  resultCount: number;
  queryPlaceholder?: string;
  type?: string;
  typeOptions?: readonly HistoryTypeOption[];
  onTypeChange?: (type: string) => void;
}

/** Search field, optional entry-type menu and result count above a history list. */
export function HistoryFilterBar({
  query,
  onQueryChange,
  resultCount,
  queryPlaceholder = 'Szukaj po opisie lub dacie',
  type = 'all',
  typeOptions,
  onTypeChange,
}: HistoryFilterBarProps) {
  const hasTypeFilter = Boolean(typeOptions && onTypeChange);
  return (
    <div className={`history-filter-bar ${hasTypeFilter ? 'has-type-filter' : 'search-only'}`}>
      <input
        type="search"
        className="input history-search"
        placeholder={queryPlaceholder}
        aria-label={queryPlaceholder}
        value={query}
        onChange={(event) => onQueryChange(event.target.value)}
      />
      {hasTypeFilter && typeOptions && onTypeChange && (
        <div className="history-type-dropdown">
          <Dropdown
            label="Typ wpisu"
            ariaLabel="Filtruj typ wpisu"
            value={type}
            items={typeOptions.map((option) => ({ key: option.value, text: option.label }))}
            onChange={(key) => onTypeChange(String(key))}
          />
        </div>
      )}
      <span className="history-result-count">Wyniki: {resultCount}</span>
    </div>
  );
}

export default HistoryFilterBar;
