CREATE TABLE assert_target (id NUMBER);
DECLARE
  -- Shows what DBMS_ASSERT.<fn>(s) returns, or the error it raises.
  PROCEDURE try(fn VARCHAR2, s VARCHAR2) IS
    r VARCHAR2(200);
  BEGIN
    EXECUTE IMMEDIATE 'BEGIN :r := DBMS_ASSERT.' || fn || '(:s); END;' USING OUT r, IN s;
    DBMS_OUTPUT.PUT_LINE(LOWER(fn) || ' ' || s || ': ' || r);
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE(LOWER(fn) || ' ' || s || ': ' || SQLERRM);
  END;
BEGIN
  try('SIMPLE_SQL_NAME', 'emp_1$#');
  try('SIMPLE_SQL_NAME', '"Mixed ""quoted"" name"');
  try('SIMPLE_SQL_NAME', '1abc');
  try('SIMPLE_SQL_NAME', 'emp; DROP TABLE x');
  try('SIMPLE_SQL_NAME', '"unpaired"quote"');
  try('SIMPLE_SQL_NAME', NULL);
  try('QUALIFIED_SQL_NAME', 'scott.emp');
  try('QUALIFIED_SQL_NAME', 'scott.emp@remote.example');
  try('QUALIFIED_SQL_NAME', 'a.b.c.d');
  try('QUALIFIED_SQL_NAME', 'scott..emp');
  try('QUALIFIED_SQL_NAME', 'emp)');
  try('SCHEMA_NAME', 'SCOTT');
  try('SCHEMA_NAME', 'scott');
  try('SCHEMA_NAME', 'NOBODY');
  try('SQL_OBJECT_NAME', 'assert_target');
  try('SQL_OBJECT_NAME', 'SCOTT.ASSERT_TARGET');
  try('SQL_OBJECT_NAME', 'dbms_output');
  try('SQL_OBJECT_NAME', 'no_such_table');
  try('SQL_OBJECT_NAME', 'scott.assert_target.id');
  try('ENQUOTE_LITERAL', 'abc');
  try('ENQUOTE_LITERAL', 'it''''s');
  try('ENQUOTE_LITERAL', '''quoted''');
  try('ENQUOTE_LITERAL', 'it''s');
  try('ENQUOTE_NAME', 'emp');
  try('ENQUOTE_NAME', '"Emp"');
  try('ENQUOTE_NAME', 'a"b');
  DBMS_OUTPUT.PUT_LINE(DBMS_ASSERT.ENQUOTE_NAME('emp', FALSE));
  DBMS_OUTPUT.PUT_LINE(DBMS_ASSERT.NOOP('anything; at all'));
END;
/
