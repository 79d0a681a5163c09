CREATE TABLE acct (id NUMBER, owner VARCHAR2(10));
COMMENT ON TABLE acct IS 'Customer accounts';
COMMENT ON COLUMN acct.id IS 'Account number';
COMMENT ON COLUMN acct.owner IS 'It''s the holder';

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
  FOR r IN (SELECT table_name, table_type, comments FROM user_tab_comments
             WHERE table_name = 'ACCT') LOOP
    DBMS_OUTPUT.PUT_LINE(r.table_name || ' ' || r.table_type || ': ' || r.comments);
  END LOOP;
  FOR r IN (SELECT column_name, comments FROM all_col_comments
             WHERE owner = USER AND table_name = 'ACCT' ORDER BY column_name) LOOP
    DBMS_OUTPUT.PUT_LINE(r.column_name || ': ' || r.comments);
  END LOOP;
  try('COMMENT ON COLUMN acct.owner IS ''''');
  try('COMMENT ON COLUMN acct.nope IS ''x''');
  try('COMMENT ON TABLE nope IS ''x''');
  FOR r IN (SELECT column_name, NVL(comments, '(none)') c FROM user_col_comments
             WHERE table_name = 'ACCT' ORDER BY column_name) LOOP
    DBMS_OUTPUT.PUT_LINE(r.column_name || ': ' || r.c);
  END LOOP;
END;
/
