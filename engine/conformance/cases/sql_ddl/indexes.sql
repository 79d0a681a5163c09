CREATE TABLE item (id NUMBER CONSTRAINT item_pk PRIMARY KEY, code VARCHAR2(5), shelf NUMBER);
CREATE UNIQUE INDEX item_code_ux ON item (code);
CREATE INDEX item_shelf_ix ON item (shelf, code);
INSERT INTO item VALUES (1, 'A', 1);
COMMIT;

DECLARE
  PROCEDURE try(p_sql VARCHAR2) IS
  BEGIN
    EXECUTE IMMEDIATE p_sql;
    DBMS_OUTPUT.PUT_LINE('ok');
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(SQLERRM);
  END;
BEGIN
  try('INSERT INTO item VALUES (2, ''A'', 1)');
  FOR r IN (SELECT index_name, table_name, uniqueness FROM user_indexes
             WHERE table_name = 'ITEM' ORDER BY index_name) LOOP
    DBMS_OUTPUT.PUT_LINE(r.index_name || ' ' || r.table_name || ' ' || r.uniqueness);
  END LOOP;
  FOR r IN (SELECT index_name, column_name, column_position FROM user_ind_columns
             WHERE table_name = 'ITEM' ORDER BY index_name, column_position) LOOP
    DBMS_OUTPUT.PUT_LINE(r.index_name || ' ' || r.column_position || ' ' || r.column_name);
  END LOOP;
  try('DROP INDEX item_pk');
  try('DROP INDEX item_code_ux');
  try('INSERT INTO item VALUES (2, ''A'', 1)');
  try('DROP INDEX item_code_ux');
END;
/
