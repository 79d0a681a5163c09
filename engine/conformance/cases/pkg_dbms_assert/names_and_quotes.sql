CREATE TABLE assert_target (id NUMBER);
DECLARE
  PROCEDURE simple(s VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('simple ' || s || ': ' || DBMS_ASSERT.SIMPLE_SQL_NAME(s));
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE('simple ' || s || ': ' || SQLERRM);
  END;
  PROCEDURE qualified(s VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('qualified ' || s || ': ' || DBMS_ASSERT.QUALIFIED_SQL_NAME(s));
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE('qualified ' || s || ': ' || SQLERRM);
  END;
BEGIN
  simple('emp_1$#');
  simple('"Mixed ""quoted"" name"');
  simple('1abc');
  simple('emp; DROP TABLE x');
  simple('"unpaired"quote"');
  simple(NULL);
  qualified('scott.emp');
  qualified('scott.emp@remote.example');
  qualified('a.b.c.d');
  qualified('scott..emp');
  qualified('emp)');
END;
/
DECLARE
  PROCEDURE schema(s VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('schema ' || s || ': ' || DBMS_ASSERT.SCHEMA_NAME(s));
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE('schema ' || s || ': ' || SQLERRM);
  END;
  PROCEDURE object(s VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('object ' || s || ': ' || DBMS_ASSERT.SQL_OBJECT_NAME(s));
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE('object ' || s || ': ' || SQLERRM);
  END;
BEGIN
  schema('SCOTT');
  schema('scott');
  schema('NOBODY');
  object('assert_target');
  object('SCOTT.ASSERT_TARGET');
  object('dbms_output');
  object('no_such_table');
  object('scott.assert_target.id');
END;
/
DECLARE
  PROCEDURE literal(s VARCHAR2) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('literal ' || s || ': ' || DBMS_ASSERT.ENQUOTE_LITERAL(s));
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE('literal ' || s || ': ' || SQLERRM);
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE(DBMS_ASSERT.ENQUOTE_NAME('emp'));
  DBMS_OUTPUT.PUT_LINE(DBMS_ASSERT.ENQUOTE_NAME('emp', FALSE));
  DBMS_OUTPUT.PUT_LINE(DBMS_ASSERT.ENQUOTE_NAME('"Emp"'));
  DBMS_OUTPUT.PUT_LINE(DBMS_ASSERT.NOOP('anything; at all'));
  literal('abc');
  literal('it''''s');
  literal('''quoted''');
  literal('it''s');
END;
/
